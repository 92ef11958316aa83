#pragma once
// The least a frame of the game can cost on this display: it clears the window, draws one
// textured quad over all of it and a depth pass over a map of the shadow map's size, then the
// caller swaps. Needs the window's GL context current.
#include <string>

#include "engine/gl/ShaderProgram.h"

namespace bench::render {

class FloorFrame {
public:
    FloorFrame() = default;
    ~FloorFrame();
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    // False, with the reason, when the driver cannot build it.
    bool Init(int shadowMapSize, std::string& error);
    void Draw(int width, int height);

private:
    engine::gl::ShaderProgram quad_, depth_;
    GLuint vao_ = 0, texture_ = 0, depthFbo_ = 0, depthTexture_ = 0;
    int shadowMapSize_ = 0;
};

}  // namespace bench::render
