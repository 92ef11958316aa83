#include "engine/ui/OverlayInput.h"

#include <algorithm>

#include "engine/platform/PlatformOverlays.h"
#include "engine/ui/OverlayLayout.h"

namespace engine {

namespace {
int PointerOf(const InputEvent& e) {
    using T = InputEvent::Type;
    bool touch = e.type == T::TouchDown || e.type == T::TouchMove || e.type == T::TouchUp;
    return touch ? e.touchId : Pointer::kMouse;
}
}  // namespace

OverlayInput::OverlayInput(App& app) : app_(app) {
    // The capture finds this system through the app rather than holding it: the app destroys
    // its systems in the order they were added, the input first.
    if (Input* input = app.GetSystem<Input>())
        input->SetCapture([&app](const InputEvent& e) {
            OverlayInput* self = app.GetSystem<OverlayInput>();
            return self && self->Take(e);
        });
}

std::string OverlayInput::ButtonAt(const Overlay& overlay, Vec2 p) const {
    return OverlayLayout::For(overlay, app_.screen().width, app_.screen().height).ButtonAt(p);
}

bool OverlayInput::Take(const InputEvent& e) {
    using T = InputEvent::Type;
    std::vector<Overlay*> visible = PlatformOverlays::Visible(app_);
    int id = PointerOf(e);
    auto mine = std::find_if(pressed_.begin(), pressed_.end(),
                             [id](const Press& p) { return p.pointer == id; });
    if (visible.empty()) {
        // Closed while a finger was on it: its release belongs to the overlay too.
        bool release =
            e.type == T::TouchUp || (e.type == T::PointerUp && e.button == PointerButton::Primary);
        if (mine != pressed_.end() &&
            (release || e.type == T::TouchMove || e.type == T::PointerMove)) {
            if (release) pressed_.erase(mine);
            return true;
        }
        return false;
    }
    Overlay& top = *visible.front();
    bool secondary = e.button == PointerButton::Secondary;
    switch (e.type) {
        case T::PointerDown:
        case T::TouchDown:
            if (!secondary && mine == pressed_.end())
                pressed_.push_back({id, ButtonAt(top, e.position)});
            return true;
        case T::PointerUp:
        case T::TouchUp: {
            if (secondary) return false;  // a release the game may be waiting for
            if (mine == pressed_.end()) return false;
            std::string pressedOn = mine->button;
            pressed_.erase(mine);  // before the button's action, which may open another overlay
            if (!pressedOn.empty() && ButtonAt(top, e.position) == pressedOn) top.Press(pressedOn);
            return true;
        }
        case T::PointerMove:
        case T::TouchMove:
            return true;  // a finger the game holds does not drag the view under the overlay
        case T::KeyDown:
            if (e.key == Key::Escape) top.Close();
            return true;
        case T::KeyUp:
            return false;  // a key the game held comes up for it
        case T::Text:
            return true;
    }
    return true;
}

}  // namespace engine
