#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Resources.h"
#include "engine/gl/Gl.h"

namespace engine::gl {

// GL textures for Pictures, made on first use. Pictures are known by address (that is what the
// GUI's draw data carries); an entry also remembers the pixel buffer and size it was made from,
// so a new picture at a reused address, or changed pixels, gets a fresh texture. Entries not
// used for a while are dropped.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of the picture; the 1 × 1 white texture for none or an unusable picture.
    GLuint Get(const engine::Picture* picture);
    GLuint white() const { return white_; }
    void EndFrame();  // ages the entries
    size_t size() const { return entries_.size(); }
    // How many textures were made so far: it moves whenever a picture's texture is made anew.
    uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        GLuint texture = 0;
        const uint8_t* pixels = nullptr;
        int width = 0, height = 0;
        int idleFrames = 0;
    };
    GLuint white_ = 0;
    uint64_t uploads_ = 0;
    std::unordered_map<const engine::Picture*, Entry> entries_;
};

}  // namespace engine::gl
