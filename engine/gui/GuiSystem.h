#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Resources.h"
#include "engine/gui/GuiRect.h"
#include "engine/gui/GuiStyle.h"

struct ImGuiContext;
struct ImDrawData;

namespace engine {

// A button drawn in a GUI pass: its text (or its picture's name) and where it was, in screen
// pixels from the top-left corner.
struct GuiItem {
    std::string label;
    GuiRect rect;
};

// The GUI pass on Dear ImGui: BeginGui starts an ImGui frame with one full-screen window that
// the Gui calls draw into; EndGui ends the frame. With buildDrawData the frame is rendered into
// ImGui's draw data for a window front end to draw (pictures appear as texture ids that are
// Picture pointers, kept alive until the next pass). Without it (headless runs) there is no ImGui
// context at all: buttons are pressed and listed, text is measured (building the fonts then),
// and nothing is drawn.
//
// GUI units are the pixels of a screen of referenceResolution; on other screens they scale as a
// canvas's units do (the smaller of the width and height ratios), so GUI buttons grow with the
// widgets. Every pointer (each finger, the mouse button) presses buttons on its own: a button is
// pressed by the pointer that went down on it and is let go over it, whatever the others do.
class GuiSystem : public AppSystem {
public:
    struct Options {
        bool buildDrawData = false;
        std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        Vec2 referenceResolution{1280.0f, 720.0f};
    };

    GuiSystem() : GuiSystem(Options{}) {}
    explicit GuiSystem(Options options);
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    static GuiSystem* Get();  // the current app's, or nullptr

    float defaultFontSize = 16.0f;

    void BeginGui() override;
    void EndGui() override;

    bool inPass() const { return inPass_; }
    // Screen pixels per GUI unit in this pass, and the screen's size in GUI units.
    float scale() const { return scale_; }
    Vec2 screenSize() const;
    // The size of a text drawn in this style, in GUI units.
    Vec2 TextSize(std::string_view text, const GuiStyle& style) const;
    ImGuiContext* context() const { return context_; }  // null without buildDrawData
    // The last pass's draw data with buildDrawData, else nullptr.
    ImDrawData* drawData() const;
    // The buttons of the last finished pass, in drawing order.
    const std::vector<GuiItem>& buttons() const { return lastButtons_; }

    // A picture button may carry a caption under its picture (the picture keeps the top square).
    bool DoButton(const GuiRect& rect, std::string_view text,
                  const std::shared_ptr<Picture>& picture, bool isPicture, const GuiStyle& style,
                  std::string_view caption = {});
    void DoLabel(const GuiRect& rect, std::string_view text, const GuiStyle& style);

private:
    void FeedInput();
    bool Usable(const GuiRect& rect, const char* what);
    GuiRect ToPixels(const GuiRect& r) const;
    // Whether a pointer pressed and let go the button `id` at `pixels` this pass; `held` tells
    // whether one holds it now.
    bool PressedBy(const std::string& id, const GuiRect& pixels, bool& held);
    void DrawText(const GuiRect& pixels, std::string_view text, const GuiStyle& style);

    Options options_;
    ImGuiContext* context_ = nullptr;
    bool inPass_ = false;
    float scale_ = 1.0f;
    std::map<int, std::string> held_, heldNext_;  // pointer id: the button it went down on
    bool warnedOutsidePass_ = false;
    std::vector<std::shared_ptr<Picture>> framePictures_;
    std::map<std::string, int> idUses_;
    std::vector<GuiItem> buttons_, lastButtons_;
};

// Adds the GUI pass to the app (once).
GuiSystem& AddGuiSystem(App& app, GuiSystem::Options options = {});

}  // namespace engine
