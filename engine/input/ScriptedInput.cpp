/*
 * Builds input events from calls made in code and pushes them to the Input in call order. Press,
 * MoveTo and Release share the last position and the pressed flag, which settle what kind of move
 * is sent and where a Release without a point lands.
 */
#include "engine/input/ScriptedInput.h"

#include "format/Utf8.h"

namespace engine {

void ScriptedInput::Press(Vec2 p) {
    InputEvent e{InputEvent::Type::TouchDown};
    e.position = p;
    e.touchId = touchId_;
    input_->Push(e);
    position_ = p;
    pressed_ = true;
}

void ScriptedInput::MoveTo(Vec2 p) {
    // With the finger up, a move is sent as a pointer move without a touch.
    InputEvent e{pressed_ ? InputEvent::Type::TouchMove : InputEvent::Type::PointerMove};
    e.position = p;
    e.touchId = touchId_;
    input_->Push(e);
    position_ = p;
}

void ScriptedInput::Release(Vec2 p) {
    InputEvent e{InputEvent::Type::TouchUp};
    e.position = p;
    e.touchId = touchId_;
    input_->Push(e);
    position_ = p;
    pressed_ = false;
}

void ScriptedInput::KeyDown(Key key) {
    InputEvent e{InputEvent::Type::KeyDown};
    e.key = key;
    input_->Push(e);
}

void ScriptedInput::KeyUp(Key key) {
    InputEvent e{InputEvent::Type::KeyUp};
    e.key = key;
    input_->Push(e);
}

void ScriptedInput::Type(std::string_view utf8) {
    // No KeyDown or KeyUp goes with the text.
    for (char32_t c : format::DecodeUtf8Lenient(utf8)) {
        InputEvent e{InputEvent::Type::Text};
        e.character = c;
        input_->Push(e);
    }
}

}  // namespace engine
