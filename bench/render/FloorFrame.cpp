/*
 * Draws a fixed, minimal frame with raw GL calls: one triangle into a depth-only texture, then one
 * textured triangle into the window. Init builds both programs, the texture and the depth target,
 * and must succeed before Draw. Draw sets the state it depends on each time, since other drawing
 * may share the context between calls.
 */
#include "FloorFrame.h"

#include <cstdint>
#include <vector>

namespace bench::render {

namespace {

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3): one triangle that covers the whole
// viewport after clipping, with vUv running 0 to 1 across it, so no vertex buffer is needed.
const char* kQuadVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.5, 1.0);
}
)";

const char* kQuadFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv); }
)";

const char* kDepthFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vUv, 0.0, 1.0); }
)";

}  // namespace

// A zero name was never created and is skipped. The context that made the objects must still be
// current.
FloorFrame::~FloorFrame() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (depthFbo_) glDeleteFramebuffers(1, &depthFbo_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
}

bool FloorFrame::Init(int shadowMapSize, std::string& error) {
    if (!quad_.Build(kQuadVertex, kQuadFragment, error) ||
        !depth_.Build(kQuadVertex, kDepthFragment, error))
        return false;
    shadowMapSize_ = shadowMapSize;
    // It holds no attributes, but a core profile refuses to draw without a bound vertex array.
    glGenVertexArrays(1, &vao_);
    constexpr int kSize = 256;
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    // Multiplies before shifting and keeps bits 24 to 31, so every run gets the same noise: i = 1
    // gives 158, i = 2 gives 60.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 2654435761u >> 24);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // The mipmapped minifying filter needs the full chain of levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenTextures(1, &depthTexture_);
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &depthFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    GLenum none = GL_NONE;
    // Draw buffers belong to the bound framebuffer, so the window's own setting is untouched.
    glDrawBuffers(1, &none);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the depth pass's framebuffer is incomplete";
    return complete;
}

void FloorFrame::Draw(int width, int height) {
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clearing depth obeys this mask too.
    glDepthMask(GL_TRUE);
    glBindVertexArray(vao_);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    depth_.Use();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport does not follow the framebuffer binding, so each pass sets its own.
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    quad_.Use();
    glUniform1i(quad_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace bench::render
