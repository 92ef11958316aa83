#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Math.h"

namespace engine {

enum class Key : uint8_t { Escape, Left, Right, Up, Down, Space, Return, Backspace, Tab, Count };

enum class PointerButton : uint8_t { Primary, Secondary };

// One raw input happening, in screen pixels with the origin at the bottom-left corner.
struct InputEvent {
    enum class Type : uint8_t {
        PointerDown,
        PointerUp,
        PointerMove,
        TouchDown,
        TouchMove,
        TouchUp,
        KeyDown,
        KeyUp,
        Text
    };
    Type type;
    Vec2 position{0.0f};
    PointerButton button = PointerButton::Primary;
    int touchId = 0;
    Key key = Key::Escape;
    char32_t character = 0;
};

struct Touch {
    enum class Phase : uint8_t { Began, Moved, Stationary, Ended };
    int id = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    Phase phase = Phase::Began;
};

// The input of the current frame, made from the events that arrived since the last one. The
// primary pointer is the left mouse button or the first touch.
class Input : public AppSystem {
public:
    static Input* Get();  // the current app's input, or nullptr

    // Queues an event for the next input phase (window, drive scripts, tests).
    void Push(const InputEvent& e) { queue_.push_back(e); }

    bool pointerDown() const { return primary_.down; }  // went down this frame
    bool pointerHeld() const { return primary_.held; }  // is down
    bool pointerUp() const { return primary_.up; }      // came up this frame
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool secondaryDown() const { return secondary_.down; }
    bool secondaryHeld() const { return secondary_.held; }
    bool secondaryUp() const { return secondary_.up; }

    const std::vector<Touch>& touches() const { return touches_; }
    size_t touchCount() const { return touches_.size(); }
    // Movement of the first touch since the last frame, and whether it moved this frame.
    Vec2 firstTouchDelta() const { return firstTouchDelta_; }
    bool firstTouchMoved() const { return firstTouchMoved_; }

    bool GetKeyDown(Key k) const { return keys_[Index(k)].down; }
    bool GetKey(Key k) const { return keys_[Index(k)].held; }
    bool GetKeyUp(Key k) const { return keys_[Index(k)].up; }
    const std::u32string& text() const { return text_; }

    void ReadInput() override;  // the frame's input phase

private:
    struct ButtonState {
        bool down = false, held = false, up = false;
        void BeginFrame() { down = up = false; }
        void Press() {
            down = !held || down;
            held = true;
        }
        void Release() {
            up = held || up;
            held = false;
        }
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }

    std::vector<InputEvent> queue_;
    ButtonState primary_, secondary_;
    Vec2 pointerPosition_{0.0f};
    std::array<ButtonState, static_cast<size_t>(Key::Count)> keys_{};
    std::vector<Touch> touches_;
    Vec2 firstTouchDelta_{0.0f};
    bool firstTouchMoved_ = false;
    int primaryTouch_ = -1;  // the touch that drives the primary pointer
    std::u32string text_;
};

}  // namespace engine
