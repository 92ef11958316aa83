#pragma once
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/platform/Overlay.h"

namespace engine {

// While a platform overlay (an advertisement, a game-services screen) is visible it takes the
// input meant for the game beneath: a press and release over the same one of its buttons
// (OverlayLayout) presses it, Escape closes it, and nothing else reaches the game. A pointer or key
// the game already held when the overlay opened still reaches it on release (its moves meanwhile
// do not), so the game never keeps a finger that has left the screen. It is the Input's capture, so
// the window, drive scripts and the bot all meet the same overlay.
class OverlayInput : public AppSystem {
public:
    explicit OverlayInput(App& app);

    // The capture's step: true when the event is the overlay's.
    bool Take(const InputEvent& e);

private:
    App& app_;
    struct Press {
        int pointer;
        std::string button;  // the one it went down on, or ""
    };
    std::string ButtonAt(const Overlay& overlay, Vec2 p) const;
    std::vector<Press> pressed_;  // pointers that went down on the overlay
};

}  // namespace engine
