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

// A button drawn in a GUI pass: its text (or its picture's name) and where it was.
struct GuiItem {
    std::string label;
    GuiRect rect;
};

// The GUI pass on Dear ImGui: BeginGui starts an ImGui frame fed from engine::Input (pointer
// position turned to the top-left origin, primary pointer as the left button) with one
// full-screen window that the Gui calls draw into; EndGui ends the frame. With buildDrawData the
// frame is rendered into ImGui's draw data for a window front end to draw (pictures appear as
// texture ids that are Picture pointers, kept alive until the next pass); headless runs skip it.
class GuiSystem : public AppSystem {
public:
    struct Options {
        bool buildDrawData = false;
        std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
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
    ImGuiContext* context() const { return context_; }
    // The last pass's draw data with buildDrawData, else nullptr.
    ImDrawData* drawData() const;
    // The buttons of the last finished pass, in drawing order.
    const std::vector<GuiItem>& buttons() const { return lastButtons_; }

    bool DoButton(const GuiRect& rect, std::string_view text,
                  const std::shared_ptr<Picture>& picture, bool isPicture, const GuiStyle& style);
    void DoLabel(const GuiRect& rect, std::string_view text, const GuiStyle& style);

private:
    void FeedInput();
    bool Usable(const GuiRect& rect, const char* what);

    Options options_;
    ImGuiContext* context_ = nullptr;
    bool inPass_ = false;
    bool pressNextPass_ = false;
    bool warnedOutsidePass_ = false;
    std::vector<std::shared_ptr<Picture>> framePictures_;
    std::map<std::string, int> idUses_;
    std::vector<GuiItem> buttons_, lastButtons_;
};

// Adds the GUI pass to the app (once).
GuiSystem& AddGuiSystem(App& app, GuiSystem::Options options = {});

}  // namespace engine
