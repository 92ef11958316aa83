#pragma once
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

// An input source that plays a finger and keys from code (drive scripts, tests). The finger is
// touch 0 unless told otherwise; while it is the only one down it moves the primary pointer and
// the first touch together, as a phone's would. Each call queues events for the next input
// phase of the app.
class ScriptedInput {
public:
    explicit ScriptedInput(Input& input, int touchId = 0) : input_(&input), touchId_(touchId) {}

    void Press(Vec2 screenPoint);
    void MoveTo(Vec2 screenPoint);
    void Release(Vec2 screenPoint);
    void Release() { Release(position_); }
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Typed text, as the window delivers it: one event per code point of the UTF-8 text.
    void Type(std::string_view utf8);

    bool pressed() const { return pressed_; }
    Vec2 position() const { return position_; }
    int touchId() const { return touchId_; }

private:
    Input* input_;
    int touchId_;
    Vec2 position_{0.0f};
    bool pressed_ = false;
};

}  // namespace engine
