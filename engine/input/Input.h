#pragma once
#include <array>
#include <cstdint>
#include <functional>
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
    int touchId = 0;  // 0 or more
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

// Something that presses the screen, from its press to its release: one finger (its id is the
// touch's) or the mouse's primary button (kMouse).
struct Pointer {
    static constexpr int kMouse = -1;
    int id = kMouse;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};   // movement this frame
    bool down = false;  // went down this frame
    bool up = false;    // came up this frame; it is gone next frame
};

// One press, move or release of a pointer, in the order they arrived within the frame.
struct PointerStep {
    enum class Type : uint8_t { Down, Move, Up };
    Type type;
    int pointerId;
    Vec2 position;
};

// The input of the current frame, made from the events that arrived since the last one. The
// primary pointer is the left mouse button or the first touch; every touch and the mouse button
// are also pointers of their own.
class Input : public AppSystem {
public:
    static Input* Get();  // the current app's input, or nullptr

    // Queues an event for the next input phase (window, drive scripts, tests).
    void Push(const InputEvent& e) { queue_.push_back(e); }

    // While set, every queued event is offered to the capture first, and one it takes (returns
    // true for) does not reach the frame's input. Something that covers the whole game sets it.
    using Capture = std::function<bool(const InputEvent&)>;
    void SetCapture(Capture capture) { capture_ = std::move(capture); }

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

    // The pointers held now or released this frame, in the order they went down.
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* FindPointer(int id) const;
    const std::vector<PointerStep>& pointerSteps() const { return steps_; }

    bool GetKeyDown(Key k) const { return keys_[Index(k)].down; }
    bool GetKey(Key k) const { return keys_[Index(k)].held; }
    bool GetKeyUp(Key k) const { return keys_[Index(k)].up; }
    // The frame's typing in the order it came: the code points typed, and kBackspace for each
    // press of Backspace among them (a field that reads only GetKeyDown(Backspace) would apply
    // it after the letters, and once however often it was pressed).
    static constexpr char32_t kBackspace = U'\b';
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
    void BeginFrame();
    void Apply(const InputEvent& e);
    void PointerPressed(int id, Vec2 p);
    void PointerMoved(int id, Vec2 p);
    void PointerReleased(int id, Vec2 p);

    std::vector<InputEvent> queue_;
    Capture capture_;
    ButtonState primary_, secondary_;
    Vec2 pointerPosition_{0.0f};
    std::array<ButtonState, static_cast<size_t>(Key::Count)> keys_{};
    std::vector<Touch> touches_;
    Vec2 firstTouchDelta_{0.0f};
    bool firstTouchMoved_ = false;
    int primaryTouch_ = -1;  // the touch that drives the primary pointer
    std::vector<Pointer> pointers_;
    std::vector<PointerStep> steps_;
    std::u32string text_;
};

}  // namespace engine
