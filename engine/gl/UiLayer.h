#pragma once
#include <string>
#include <vector>

#include "engine/gl/ImGuiDraw.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/OpaqueCover.h"

struct ImDrawList;

namespace engine::gl {

// The widgets, the GUI pass and the overlays drawn into a picture of the screen's size, which is
// laid over each frame's scene: the lists are drawn again only in a frame whose lists, screen
// size or textures differ from those the picture was drawn from. Widgets that stand still thus
// cost each covered pixel one lookup and one blend, not one per layer and picture. The picture
// holds colours times their coverage, so laying it over the scene gives what drawing the lists
// straight over it would (each channel within a step or two of rounding).
class UiLayer {
public:
    UiLayer(ImGuiDraw& draw, TextureCache& textures);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    bool Init(std::string& error);
    // Draws the lists over the window's framebuffer (`width` × `height`), through the picture;
    // straight, when the driver could not make the picture. Returns the draw calls; `redrawn`
    // tells whether the lists were drawn this time.
    int Draw(const std::vector<const ImDrawList*>& lists, int width, int height, bool& redrawn);

private:
    // Everything the lists' pixels depend on, as bytes to compare.
    void KeyOf(const std::vector<const ImDrawList*>& lists, int width, int height,
               std::vector<char>& key);
    bool SizeTarget(int width, int height);
    void Cover(const std::vector<const ImDrawList*>& lists, int width, int height);

    ImGuiDraw& draw_;
    TextureCache& textures_;
    ShaderProgram lay_;
    GLuint fbo_ = 0, texture_ = 0, vao_ = 0, vbo_ = 0;
    int width_ = 0, height_ = 0;
    bool drawn_ = false;
    std::vector<char> key_, nextKey_;
    std::vector<float> corners_;  // the covered cells' rectangles, two triangles each
};

}  // namespace engine::gl
