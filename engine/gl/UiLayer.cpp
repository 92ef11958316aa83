/*
 * Keeps the interface as a picture in an offscreen texture and lays that over the screen, so that
 * a frame whose interface did not change costs one draw call at most. Draw sizes the texture,
 * packs all that shapes the picture into a byte key, and compares it with the key of the last
 * drawing. Only when they differ are the lists drawn again and the rectangles around their
 * triangles worked out anew. Those rectangles alone are then blended over what is there. Init has
 * to succeed before the first Draw, as it builds the shader and vertex state for laying the
 * picture.
 */
#include "engine/gl/UiLayer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/render/CellCover.h"

namespace engine::gl {

namespace {

// Cells of the screen the picture is laid over in: small enough that little around the widgets
// is blended for nothing, large enough that their rectangles stay few.
constexpr int kCell = 8;

// Positions are pixels from the bottom left, as GL counts them, so y is not flipped: on a screen
// 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
const char* kLayVertex = R"(
layout(location = 0) in vec2 aPosition;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0); }
)";

// One texel per pixel, at the same place: nothing to filter.
const char* kLayFragment = R"(
uniform sampler2D uLayer;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0); }
)";

// Copies the raw bytes, so T must be trivially copyable, and two keys are equal only when their
// bits are.
template <class T>
void Append(std::vector<char>& key, const T* data, size_t count) {
    const size_t at = key.size(), bytes = count * sizeof(T);
    // An empty list may have no buffer at all, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (bytes == 0) return;
    key.resize(at + bytes);
    std::memcpy(key.data() + at, data, bytes);
}

}  // namespace

UiLayer::UiLayer(ImGuiDraw& draw, TextureCache& textures) : draw_(draw), textures_(textures) {}

// Needs the GL context these objects were made in to be current.
UiLayer::~UiLayer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiLayer::Init(std::string& error) {
    if (!lay_.Build(kLayVertex, kLayFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment, so vbo_ has to be bound first;
    // its storage can come later.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

bool UiLayer::SizeTarget(int width, int height) {
    if (fbo_ && width == width_ && height == height_) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &texture_);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has only its base level, and GL's default minifying filter expects mipmaps:
    // without this it would be incomplete and could not be read.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A failed size is stored as 0 × 0, so the next call with a real size tries again instead of
    // returning early.
    width_ = complete ? width : 0;
    height_ = complete ? height : 0;
    // New storage has undefined content, so the picture must be drawn again even if the key is the
    // same.
    drawn_ = false;
    return complete;
}

void UiLayer::KeyOf(const std::vector<const ImDrawList*>& lists, int width, int height,
                    std::vector<char>& key) {
    key.clear();
    const int size[2] = {width, height};
    Append(key, size, 2);
    for (const ImDrawList* list : lists) {
        if (!list) continue;
        Append(key, list->VtxBuffer.Data, size_t(list->VtxBuffer.Size));
        Append(key, list->IdxBuffer.Data, size_t(list->IdxBuffer.Size));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            Append(key, &cmd.ClipRect, 1);
            Append(key, &cmd.TextureId, 1);
            Append(key, &cmd.IdxOffset, 1);
            Append(key, &cmd.ElemCount, 1);
            Append(key, &cmd.UserCallback, 1);
            // The texture a picture is drawn from now (asked for, so that it is kept while only
            // the picture uses it): a new one, from other pixels or another picture at the same
            // address, has another name or a later upload.
            if (cmd.TextureId && cmd.TextureId != draw_.fontId()) {
                const GLuint texture =
                    textures_.Get(static_cast<const engine::Picture*>(cmd.TextureId));
                Append(key, &texture, 1);
            }
        }
    }
    // Read after the loop, because Get may itself upload: an earlier count would differ in the
    // next frame and cause a needless redraw.
    const uint64_t uploads = textures_.uploads();
    Append(key, &uploads, 1);
}

void UiLayer::Cover(const std::vector<const ImDrawList*>& lists, int width, int height) {
    // Each triangle's box within its clip rectangle, in pixels from the bottom left.
    std::vector<engine::PixelRect> boxes;
    for (const ImDrawList* list : lists) {
        if (!list) continue;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
                for (unsigned k = 0; k < 3; ++k) {
                    const ImVec2 p =
                        list->VtxBuffer[list->IdxBuffer[int(cmd.IdxOffset + i + k)]].pos;
                    x0 = std::min(x0, p.x);
                    y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x);
                    y1 = std::max(y1, p.y);
                }
                x0 = std::max(x0, cmd.ClipRect.x);
                y0 = std::max(y0, cmd.ClipRect.y);
                x1 = std::min(x1, cmd.ClipRect.z);
                y1 = std::min(y1, cmd.ClipRect.w);
                // Drops triangles outside their clip rectangle: with a clip ending at 100, one
                // from 120 to 140 gets x0 = 120 and x1 = 100. The lists count y downwards, so the
                // rest are flipped: at height 600, y from 10.2 to 19.5 becomes 579 to 591.
                if (!(x1 > x0 && y1 > y0)) continue;
                // Every pixel whose centre the triangle may reach, and one more for filtering.
                boxes.push_back({int(std::floor(x0)) - 1, height - int(std::ceil(y1)) - 1,
                                 int(std::ceil(x1)) + 1, height - int(std::floor(y0)) + 1});
            }
        }
    }
    corners_.clear();
    for (const engine::PixelRect& r : engine::CellCover(boxes, width, height, kCell)) {
        const float x0 = float(r.x0), y0 = float(r.y0), x1 = float(r.x1), y1 = float(r.y1);
        // Two triangles, twelve floats, per rectangle. The rectangles must not overlap, or
        // see-through pixels would be blended twice.
        corners_.insert(corners_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
}

int UiLayer::Draw(const std::vector<const ImDrawList*>& lists, int width, int height,
                  bool& redrawn) {
    redrawn = true;
    // Without a usable texture the lists are drawn directly, and redrawn stays true.
    if (!SizeTarget(width, height)) return draw_.Draw(lists, width, height);
    KeyOf(lists, width, height, nextKey_);
    int calls = 0;
    if (!drawn_ || nextKey_ != key_) {
        std::swap(key_, nextKey_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // A scissor left on would limit the clear and leave parts of the old picture.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Colours blend in as they would over the scene; the picture's alpha keeps how much of
        // what lies under it still shows.
        calls += draw_.Draw(lists, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Cover(lists, width, height);
        drawn_ = true;
    } else {
        redrawn = false;
    }
    // Leaving before the upload is harmless: corners_ stays empty until the next redraw, which
    // uploads its own.
    if (corners_.empty()) return calls;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The picture's colours were already weighted by alpha when drawn over clear black, so they
    // are added as they are: half-clear white is stored as 0.5, and over 0.4 gives 0.5 + 0.4 * 0.5
    // = 0.7.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    lay_.Use();
    glUniform2f(lay_.Uniform("uScreen"), float(width), float(height));
    glUniform1i(lay_.Uniform("uLayer"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Only Cover changes corners_, and it runs only on a redraw; otherwise the buffer still holds
    // them.
    if (redrawn)
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners_.size() * sizeof(float)), corners_.data(),
                     GL_STATIC_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners_.size() / 2));
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls + 1;
}

}  // namespace engine::gl
