/*
 * Renders ImGui draw lists through one vertex array whose two buffers are refilled for each list.
 * Init has to succeed, with a GL context current, before Draw is called: it builds two programs
 * with the same vertex stage, records the vertex layout and uploads the font atlas. Draw then
 * issues one glDrawElements for each visible command, choosing program and texture by the
 * command's texture id.
 */
#include "engine/gl/ImGuiDraw.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace engine::gl {

namespace {

// Maps pixels to clip space with y turned over: on a screen 800 by 600, (0, 0) becomes (-1, 1) and
// (800, 600) becomes (1, -1).
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // ImGui's pixels run from the top-left corner.
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Leaves the vertex stage's vUv unread, which GLSL allows, so both programs can share that stage.
const char* kPlainFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

ImGuiDraw::ImGuiDraw(TextureCache& textures) : textures_(textures) {}

// The names stay 0 until Init makes them, so an object whose shaders failed to build deletes
// nothing here. Otherwise the GL context must still be current.
ImGuiDraw::~ImGuiDraw() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

bool ImGuiDraw::Init(ImFontAtlas* fonts, std::string& error) {
    if (!program_.Build(kVertex, kFragment, error) || !plain_.Build(kVertex, kPlainFragment, error))
        return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so it has to be bound already. The array buffer is
    // recorded differently, by each glVertexAttribPointer call below, and must be bound before
    // those.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four packed bytes; GL_TRUE scales 0 to 255 into 0.0 to 1.0 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    // Unbound so that an element buffer bound by later code does not replace the one recorded
    // here.
    glBindVertexArray(0);

    fonts_ = fonts;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The atlas's id only has to be told apart from pictures: the address of our texture name.
    fonts->SetTexID(static_cast<ImTextureID>(&fontTexture_));
    return true;
}

int ImGuiDraw::Draw(const std::vector<const ImDrawList*>& lists, int width, int height) {
    int calls = 0;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1.0
    // gives 0.5 + 0.5 = 1.0, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // Uniforms belong to a program, so each needs its own copy of the screen size. program_ comes
    // last because the loop starts with it as the one in use.
    plain_.Use();
    glUniform2f(plain_.Uniform("uScreen"), float(width), float(height));
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), float(width), float(height));
    glUniform1i(program_.Uniform("uTexture"), 0);
    const ShaderProgram* used = &program_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    for (const ImDrawList* list : lists) {
        if (!list || list->CmdBuffer.empty() || list->IdxBuffer.empty()) continue;
        // Each list brings its own vertices and indices numbered from zero, so both buffers are
        // replaced before its commands are drawn.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // ClipRect holds two corners, not a size. It is cut to the framebuffer, and an empty
            // result is skipped below, as glScissor refuses a negative width or height.
            float x0 = std::max(cmd.ClipRect.x, 0.0f), y0 = std::max(cmd.ClipRect.y, 0.0f);
            float x1 = std::min(cmd.ClipRect.z, float(width)),
                  y1 = std::min(cmd.ClipRect.w, float(height));
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts scissor rows from the bottom: at height 600, a clip from y 100 to 250
            // starts at 350 and is 150 high.
            glScissor(GLint(x0), GLint(float(height) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            // Plain colour is what a white picture would give, without looking one up.
            const ShaderProgram& program = cmd.TextureId ? program_ : plain_;
            if (&program != used) {
                program.Use();
                used = &program;
            }
            // Compared before the cast below, because this id is the address of a GL name and not
            // a Picture.
            if (cmd.TextureId == static_cast<ImTextureID>(&fontTexture_))
                glBindTexture(GL_TEXTURE_2D, fontTexture_);
            else if (cmd.TextureId)
                glBindTexture(GL_TEXTURE_2D,
                              textures_.Get(static_cast<const engine::Picture*>(cmd.TextureId)));
            // No vertex offsets: the GUI contexts do not announce them, so lists stay within
            // 16-bit indices and plain glDrawElements (which GLES 3.0 has) serves.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++calls;
        }
    }
    // Only the scissor test and blending are switched off again. Culling and depth testing stay
    // disabled, and the viewport and last program stay set, so later drawing must set what it
    // needs.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::gl
