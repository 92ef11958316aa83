#pragma once
#include <SDL.h>

#include <optional>

#include "engine/input/Input.h"

namespace game::window {

// Turns SDL's events into engine input events: the mouse as the pointer (left button primary,
// right secondary), fingers as touches (engine::Input makes the first one the primary
// pointer), the keys the game knows and typed text. Positions go from window points with a
// top-left origin to drawable pixels with a bottom-left origin.
class SdlInput {
public:
    // Window size in points and drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // The engine events of one SDL event (none for events that are not input).
    std::vector<engine::InputEvent> Translate(const SDL_Event& e) const;
    static std::optional<engine::Key> KeyOf(SDL_Keycode key);

    // Asks SDL for typed text (and a phone for its on-screen keyboard) only while a text field
    // has the focus; the first call sets it either way.
    void FollowTextFocus(bool fieldFocused);

    // A window point in drawable pixels, bottom-left origin.
    engine::Vec2 ToPixels(float x, float y) const;

private:
    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
    std::optional<bool> textInput_;
};

}  // namespace game::window
