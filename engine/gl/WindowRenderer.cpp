/*
 * Draws one frame each time EndGui runs, once Init has succeeded. The widget and overlay lists are
 * filled before the scene is drawn, because the parts of the screen the widgets hide are handed to
 * the scene pass. The scene goes straight to the window, or into a smaller off-screen target that
 * is then stretched over it. The 2D lists follow at the window's own size, and the call counts are
 * summed last.
 */
#include "engine/gl/WindowRenderer.h"

#include <imgui.h>

#include "engine/gui/GuiFonts.h"
#include "engine/gui/GuiSystem.h"

namespace engine::gl {

WindowRenderer::WindowRenderer(engine::App& app) : app_(app) {}

WindowRenderer::~WindowRenderer() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
}

// The GL objects are made once and only given new storage when the size changes. A failure stores
// size 0, which no request matches since EndGui asks for at least 1 by 1, so the next call tries
// again.
bool WindowRenderer::SizeSceneTarget(int width, int height) {
    if (sceneFbo_ && width == sceneWidth_ && height == sceneHeight_) return true;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth_ = complete ? width : 0;
    sceneHeight_ = complete ? height : 0;
    return complete;
}

bool WindowRenderer::Init(std::string& error) {
    engine::GuiSystem* gui = app_.GetSystem<engine::GuiSystem>();
    if (!gui || !gui->context()) {
        error = "the app has no GUI pass to draw";
        return false;
    }
    // The fonts every GUI context shares (the file names only count the first time).
    engine::GuiSystem::Options defaults;
    engine::GuiFonts& fonts = engine::GuiFonts::Shared(defaults.regularFont, defaults.boldFont);
    scene_ = std::make_unique<SceneRenderer>(textures_);
    imgui_ = std::make_unique<ImGuiDraw>(textures_);
    uiLayer_ = std::make_unique<UiLayer>(*imgui_, textures_);
    if (!scene_->Init(error) || !imgui_->Init(fonts.atlas(), error) || !uiLayer_->Init(error))
        return false;
    ui_ = std::make_unique<UiPainter>(fonts.regular(), fonts.bold());
    overlays_ = std::make_unique<OverlayPainter>(fonts.regular(), fonts.bold());
    // A draw list takes its shared data from the current ImGui context, so the GUI's own is made
    // current while the lists are made, and the caller's is put back.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui->context());
    widgetList_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    overlayList_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    ImGui::SetCurrentContext(previous);
    ready_ = true;
    return true;
}

void WindowRenderer::EndGui() {
    // Init sets this flag last, so past this line the painters, lists and GL parts all exist.
    if (!ready_) return;
    int width = std::max(app_.screen().width, 1), height = std::max(app_.screen().height, 1);
    stats_ = {};
    float scale = app_.settings().GetFloat(kRenderScaleSetting, 1.0f);
    // Written as a negated range test so that NaN, which fails every comparison, also becomes 1.
    if (!(scale >= kMinRenderScale && scale <= 1.0f)) scale = 1.0f;
    // Rounded to the nearest pixel: a width of 1366 at 0.75 gives 1024.5, so 1025. A window 1
    // pixel wide at 0.25 would round to 0, hence the lower bound.
    int sceneWidth = std::max(int(float(width) * scale + 0.5f), 1);
    int sceneHeight = std::max(int(float(height) * scale + 0.5f), 1);
    // The widgets are laid out first: the scene need not shade what they will hide.
    engine::GuiSystem* gui = app_.GetSystem<engine::GuiSystem>();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui->context());
    ImVec2 full{float(width), float(height)};
    for (ImDrawList* list : {widgetList_.get(), overlayList_.get()}) {
        list->_ResetForNewFrame();
        list->PushClipRect(ImVec2(0.0f, 0.0f), full, false);
    }
    ui_->Paint(app_, *widgetList_, width, height);
    overlays_->Paint(app_, *overlayList_, width, height);

    // If the target can't be made, the scene falls through to the full-size branch.
    if ((sceneWidth < width || sceneHeight < height) && SizeSceneTarget(sceneWidth, sceneHeight)) {
        // Scaled up, each pixel of the scene blends into those around it: all are drawn.
        scene_->Draw(app_, sceneFbo_, sceneWidth, sceneHeight, stats_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        // The blit bound the read and draw framebuffers separately; this sets both back to the
        // window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    } else {
        scene_->Draw(app_, 0, width, height, stats_, ui_->opaqueCover());
    }

    // List order is stacking order: widgets lowest, then the GUI's lists, then the overlays.
    std::vector<const ImDrawList*> lists{widgetList_.get()};
    if (ImDrawData* data = gui->drawData(); data && data->Valid)
        for (int i = 0; i < data->CmdListsCount; ++i) lists.push_back(data->CmdLists[i]);
    lists.push_back(overlayList_.get());
    stats_.uiDrawCalls = uiLayer_->Draw(lists, width, height, stats_.uiRedrawn);
    ImGui::SetCurrentContext(previous);

    stats_.drawCalls =
        stats_.sceneDrawCalls + stats_.shadowDrawCalls + stats_.skyDrawCalls + stats_.uiDrawCalls;
    textures_.EndFrame();
    ++frames_;
}

}  // namespace engine::gl
