#pragma once
#include <memory>
#include <string>

#include "app/window/ImGuiDraw.h"
#include "app/window/OverlayPainter.h"
#include "app/window/RenderStats.h"
#include "app/window/SceneRenderer.h"
#include "app/window/TextureCache.h"
#include "app/window/UiPainter.h"
#include "engine/core/App.h"

struct ImDrawList;

namespace game::window {

// Draws the app's frame into the window's back buffer in its GUI turn, after the GUI pass has
// ended: the 3D scene, the widgets, the immediate-mode GUI's draw data, then the platform
// overlays. Needs the current GL context and a GuiSystem that builds draw data.
class WindowRenderer : public engine::AppSystem {
public:
    explicit WindowRenderer(engine::App& app);
    ~WindowRenderer() override;
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    static WindowRenderer* Get(engine::App& app) { return app.GetSystem<WindowRenderer>(); }

    // False, with the reason, when the driver cannot build what the renderer needs.
    bool Init(std::string& error);
    void EndGui() override;

    const RenderStats& stats() const { return stats_; }
    int framesDrawn() const { return frames_; }
    SceneRenderer& scene() { return *scene_; }
    const OverlayPainter& overlays() const { return *overlays_; }

private:
    engine::App& app_;
    TextureCache textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ImGuiDraw> imgui_;
    std::unique_ptr<UiPainter> ui_;
    std::unique_ptr<OverlayPainter> overlays_;
    std::unique_ptr<ImDrawList> widgetList_, overlayList_;
    RenderStats stats_;
    int frames_ = 0;
    bool ready_ = false;
};

}  // namespace game::window
