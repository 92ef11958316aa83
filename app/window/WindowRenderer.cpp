/*
 * Turns the app's state into one drawn frame. Init builds the scene renderer, the painters and two
 * ImGui draw lists once; EndGui then draws the scene, lets the painters fill those lists and
 * submits them around the GUI's own lists in a single call. The scene and the GUI drawing share
 * one texture cache. Both methods borrow ImGui's global current context and put the previous one
 * back.
 */
#include "app/window/WindowRenderer.h"

#include <imgui.h>

#include "engine/gui/GuiFonts.h"
#include "engine/gui/GuiSystem.h"

namespace game::window {

WindowRenderer::WindowRenderer(engine::App& app) : app_(app) {}

// Defined here because the header only forward-declares ImDrawList, and deleting the lists needs
// the full type.
WindowRenderer::~WindowRenderer() = default;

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
    // A failure leaves `ready_` false, which turns EndGui into a no-op.
    if (!scene_->Init(error) || !imgui_->Init(fonts.atlas(), error)) return false;
    ui_ = std::make_unique<UiPainter>(fonts.regular(), fonts.bold());
    overlays_ = std::make_unique<OverlayPainter>(fonts.regular(), fonts.bold());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui->context());
    // A draw list keeps the pointer to its context's shared data, so the GUI's context must be the
    // current one here.
    widgetList_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    overlayList_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    ImGui::SetCurrentContext(previous);
    ready_ = true;
    return true;
}

void WindowRenderer::EndGui() {
    if (!ready_) return;
    int width = std::max(app_.screen().width, 1), height = std::max(app_.screen().height, 1);
    stats_ = {};
    scene_->Draw(app_, width, height, stats_);

    engine::GuiSystem* gui = app_.GetSystem<engine::GuiSystem>();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui->context());
    ImVec2 full{float(width), float(height)};
    for (ImDrawList* list : {widgetList_.get(), overlayList_.get()}) {
        // The lists are reused, so last frame's commands go first; the reset also empties the clip
        // stack, hence the full-screen rectangle pushed next.
        list->_ResetForNewFrame();
        list->PushClipRect(ImVec2(0.0f, 0.0f), full, false);
    }
    ui_->Paint(app_, *widgetList_, width, height);
    overlays_->Paint(app_, *overlayList_, width, height);
    // Order in this vector is drawing order, back to front. With three GUI lists it holds five;
    // without valid draw data only the widgets and overlays remain.
    std::vector<const ImDrawList*> lists{widgetList_.get()};
    if (ImDrawData* data = gui->drawData(); data && data->Valid)
        for (int i = 0; i < data->CmdListsCount; ++i) lists.push_back(data->CmdLists[i]);
    lists.push_back(overlayList_.get());
    stats_.uiDrawCalls = imgui_->Draw(lists, width, height);
    ImGui::SetCurrentContext(previous);

    stats_.drawCalls =
        stats_.sceneDrawCalls + stats_.shadowDrawCalls + stats_.skyDrawCalls + stats_.uiDrawCalls;
    textures_.EndFrame();
    ++frames_;
}

}  // namespace game::window
