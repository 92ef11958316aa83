#include "engine/gl/TextureCache.h"

#include <algorithm>
#include <cstring>

namespace engine::gl {

namespace {

// The driver's largest anisotropic filter (up to 8), or 0 where it offers none. A software
// rasterizer offers it at many times the cost of the whole frame, so it is not used there.
float MaxAnisotropy() {
    static const float value = [] {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe")))
            return 0.0f;
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const char* name =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            if (name && (std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0 ||
                         std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0)) {
                GLfloat most = 0.0f;
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
                return std::min(most, 8.0f);
            }
        }
        return 0.0f;
    }();
    return value;
}

GLuint Upload(int width, int height, const uint8_t* rgba, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Fields and walls seen at a slant stay sharp without shimmering.
    if (float a = MaxAnisotropy(); a > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, a);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

constexpr int kMaxIdleFrames = 120;

}  // namespace

TextureCache::TextureCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = Upload(1, 1, white, false);
}

TextureCache::~TextureCache() {
    for (auto& [picture, e] : entries_) glDeleteTextures(1, &e.texture);
    glDeleteTextures(1, &white_);
}

GLuint TextureCache::Get(const engine::Picture* picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return white_;
    // A picture read from a file is decoded here, the first time it is drawn.
    const std::vector<uint8_t>& pixels = picture->pixels();
    if (pixels.size() < size_t(picture->width) * size_t(picture->height) * 4) return white_;
    Entry& e = entries_[picture];
    if (e.texture &&
        (e.pixels != pixels.data() || e.width != picture->width || e.height != picture->height)) {
        glDeleteTextures(1, &e.texture);
        e.texture = 0;
    }
    if (!e.texture) {
        // Pictures tile on meshes; the UI draws inside 0..1, where repeating changes nothing.
        e.texture = Upload(picture->width, picture->height, pixels.data(), true);
        ++uploads_;
        e.pixels = pixels.data();
        e.width = picture->width;
        e.height = picture->height;
    }
    e.idleFrames = 0;
    return e.texture;
}

void TextureCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (++it->second.idleFrames > kMaxIdleFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
