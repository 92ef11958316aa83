#pragma once
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/gl/ImGuiDraw.h"
#include "engine/gl/OverlayPainter.h"
#include "engine/gl/RenderStats.h"
#include "engine/gl/SceneRenderer.h"
#include "engine/gl/TextureCache.h"
#include "engine/gl/UiLayer.h"
#include "engine/gl/UiPainter.h"

struct ImDrawList;

namespace engine::gl {

// Draws the app's frame into the window's back buffer in its GUI turn, after the GUI pass has
// ended: the 3D scene, then the widgets, the immediate-mode GUI's draw data and the platform
// overlays (through a UiLayer, drawn again only when they change). Needs the current GL context and
// a GuiSystem that builds draw data. The setting "RenderScale" (0.25 to 1; absent or out of range:
// 1) scales the pixels the 3D scene is drawn in, stretched to the window; the widgets and text are
// always drawn at the window's own.
class WindowRenderer : public engine::AppSystem {
public:
    explicit WindowRenderer(engine::App& app);
    ~WindowRenderer() override;
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    static WindowRenderer* Get(engine::App& app) { return app.GetSystem<WindowRenderer>(); }
    static constexpr const char* kRenderScaleSetting = "RenderScale";
    static constexpr float kMinRenderScale = 0.25f;

    // False, with the reason, when the driver cannot build what the renderer needs.
    bool Init(std::string& error);
    void EndGui() override;

    const RenderStats& stats() const { return stats_; }
    int framesDrawn() const { return frames_; }
    SceneRenderer& scene() { return *scene_; }
    const OverlayPainter& overlays() const { return *overlays_; }
    const UiPainter& widgets() const { return *ui_; }

private:
    // The scaled target of the 3D scene, made (again) for the size asked; false if the driver
    // cannot, and the scene is then drawn at the window's size.
    bool SizeSceneTarget(int width, int height);

    engine::App& app_;
    TextureCache textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ImGuiDraw> imgui_;
    std::unique_ptr<UiLayer> uiLayer_;
    std::unique_ptr<UiPainter> ui_;
    std::unique_ptr<OverlayPainter> overlays_;
    std::unique_ptr<ImDrawList> widgetList_, overlayList_;
    RenderStats stats_;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    int frames_ = 0;
    bool ready_ = false;
};

}  // namespace engine::gl
