#pragma once
#include <vector>

#include "engine/gl/ShaderProgram.h"
#include "engine/gl/TextureCache.h"

struct ImDrawList;
struct ImFontAtlas;

namespace engine::gl {

// Draws Dear ImGui draw lists with GL. Texture ids are Picture pointers (as the GUI pass and
// the widget painter make them), the font atlas's own id, or none for plain colour.
class ImGuiDraw {
public:
    explicit ImGuiDraw(TextureCache& textures);
    ~ImGuiDraw();
    ImGuiDraw(const ImGuiDraw&) = delete;
    ImGuiDraw& operator=(const ImGuiDraw&) = delete;

    // Uploads the atlas and gives it its texture id.
    bool Init(ImFontAtlas* fonts, std::string& error);
    // Draws the lists, in order, over a framebuffer of the given size; returns the draw calls.
    int Draw(const std::vector<const ImDrawList*>& lists, int width, int height);
    // The texture id the font atlas's glyphs are drawn with (not a Picture).
    const void* fontId() const { return &fontTexture_; }

private:
    TextureCache& textures_;
    ShaderProgram program_;
    ShaderProgram plain_;  // for plain colour: no picture to look up
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLuint fontTexture_ = 0;
    ImFontAtlas* fonts_ = nullptr;
};

}  // namespace engine::gl
