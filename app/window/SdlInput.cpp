/*
 * Translates SDL events into engine input events and switches SDL's text input on and off.
 * Translate sends mouse and finger positions through ToPixels, which depends on the sizes last
 * given to SetSizes, so these must be updated when the window changes. Key codes go through KeyOf,
 * and keys it does not map produce no event.
 */
#include "app/window/SdlInput.h"

#include <algorithm>

#include "format/Utf8.h"

namespace game::window {

// Sizes are held to at least 1, so a window reported with a zero size cannot cause a division by
// zero in ToPixels.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
}

void SdlInput::FollowTextFocus(bool fieldFocused) {
    // An empty optional equals neither true nor false, so the first call gets past this check;
    // later calls reach SDL only on a change.
    if (textInput_ == fieldFocused) return;
    textInput_ = fieldFocused;
    if (fieldFocused)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Scales first, then flips y. With an 800 x 600 window and a 1600 x 1200 drawable, the point (100,
// 50) becomes (200, 1100).
engine::Vec2 SdlInput::ToPixels(float x, float y) const {
    float sx = float(pixelWidth_) / float(windowWidth_),
          sy = float(pixelHeight_) / float(windowHeight_);
    return {x * sx, float(pixelHeight_) - y * sy};
}

std::optional<engine::Key> SdlInput::KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return engine::Key::Escape;
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_UP:
            return engine::Key::Up;
        case SDLK_DOWN:
            return engine::Key::Down;
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::Key::Return;
        case SDLK_BACKSPACE:
            return engine::Key::Backspace;
        case SDLK_TAB:
            return engine::Key::Tab;
        default:
            return std::nullopt;
    }
}

std::vector<engine::InputEvent> SdlInput::Translate(const SDL_Event& e) const {
    using Type = engine::InputEvent::Type;
    std::vector<engine::InputEvent> out;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches come as finger events; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Other buttons are dropped here, so the choice below can treat anything but left as
            // secondary.
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
            engine::InputEvent ev{e.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown
                                                                : Type::PointerUp};
            ev.position = ToPixels(float(e.button.x), float(e.button.y));
            ev.button = e.button.button == SDL_BUTTON_LEFT ? engine::PointerButton::Primary
                                                           : engine::PointerButton::Secondary;
            out.push_back(ev);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            engine::InputEvent ev{Type::PointerMove};
            ev.position = ToPixels(float(e.motion.x), float(e.motion.y));
            out.push_back(ev);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            engine::InputEvent ev{e.type == SDL_FINGERDOWN ? Type::TouchDown
                                  : e.type == SDL_FINGERUP ? Type::TouchUp
                                                           : Type::TouchMove};
            // Finger positions are fractions of the window.
            ev.position =
                ToPixels(e.tfinger.x * float(windowWidth_), e.tfinger.y * float(windowHeight_));
            // Keeps the low 31 bits of SDL's 64-bit id, so the result fits an int and is not
            // negative. A finger keeps the same id from down to up.
            ev.touchId = int(e.tfinger.fingerId & 0x7fffffff);
            out.push_back(ev);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key gives one KeyDown until it is released.
            if (e.key.repeat) break;
            if (auto k = KeyOf(e.key.keysym.sym)) {
                engine::InputEvent ev{e.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp};
                ev.key = *k;
                out.push_back(ev);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // One SDL event can carry several characters, and each becomes its own event: "ab"
            // gives two.
            for (char32_t c : format::DecodeUtf8Lenient(e.text.text)) {
                engine::InputEvent ev{Type::Text};
                ev.character = c;
                out.push_back(ev);
            }
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace game::window
