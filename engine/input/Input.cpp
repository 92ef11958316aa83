/*
 * Turns queued raw events into the input state of one frame. ReadInput clears the marks that last
 * a single frame, takes the whole queue and applies, in arrival order, each event the capture does
 * not take. Apply updates buttons, keys, touches and typed text, and hands touches and the primary
 * mouse button to the Pointer methods, which maintain pointers_ and log steps_. The steps preserve
 * the order of events within a frame, which down and up flags alone cannot show.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

Input* Input::Get() {
    return App::HasCurrent() ? App::Current().GetSystem<Input>() : nullptr;
}

const Pointer* Input::FindPointer(int id) const {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const Pointer& p) { return p.id == id; });
    // Points into the vector, so it must not be kept past the next ReadInput. A pointer released
    // this frame is still found.
    return it == pointers_.end() ? nullptr : &*it;
}

void Input::BeginFrame() {
    primary_.BeginFrame();
    secondary_.BeginFrame();
    // Clears just the down and up marks; held lasts until a release arrives.
    for (auto& k : keys_) k.BeginFrame();
    text_.clear();
    // Touches and pointers that ended last frame are gone; the rest stand still until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    std::erase_if(pointers_, [](const Pointer& p) { return p.up; });
    for (auto& p : pointers_) {
        p.down = false;
        p.delta = Vec2(0.0f);
    }
    steps_.clear();
    firstTouchDelta_ = Vec2(0.0f);
    firstTouchMoved_ = false;
}

void Input::ReadInput() {
    BeginFrame();
    std::vector<InputEvent> events;
    // Emptying the queue first lets a capture push events while the loop runs: they land in the
    // new queue and wait for the next frame.
    events.swap(queue_);
    for (const InputEvent& e : events)
        if (!capture_ || !capture_(e)) Apply(e);
    if (!touches_.empty()) {
        // The front is the touch longest in the list, which need not be the one driving the
        // primary pointer.
        firstTouchDelta_ = touches_.front().deltaPosition;
        firstTouchMoved_ = glm::length(firstTouchDelta_) > 0.0f;
    }
}

void Input::PointerPressed(int id, Vec2 p) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const Pointer& q) { return q.id == id; });
    if (it != pointers_.end() && !it->up) return;    // already down
    if (it != pointers_.end()) pointers_.erase(it);  // up and down again within the frame
    // The list keeps the latest press only, while steps_ keeps them all: a fast double click can
    // leave Down, Up, Down.
    pointers_.push_back({id, p, p, Vec2(0.0f), true, false});
    steps_.push_back({PointerStep::Type::Down, id, p});
}

void Input::PointerMoved(int id, Vec2 p) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const Pointer& q) { return q.id == id && !q.up; });
    // A mouse moving with no button down has no pointer here, so it logs no step.
    if (it == pointers_.end() || it->position == p) return;
    // Adds up over the frame: moves of 3 and then 4 pixels give 7.
    it->delta += p - it->position;
    it->position = p;
    steps_.push_back({PointerStep::Type::Move, id, p});
}

void Input::PointerReleased(int id, Vec2 p) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const Pointer& q) { return q.id == id && !q.up; });
    if (it == pointers_.end()) return;
    it->delta += p - it->position;
    it->position = p;
    it->up = true;
    // The last stretch of movement gets no Move step of its own; the Up step carries the final
    // position.
    steps_.push_back({PointerStep::Type::Up, id, p});
}

void Input::Apply(const InputEvent& e) {
    auto touch = std::find_if(touches_.begin(), touches_.end(),
                              [&](const Touch& t) { return t.id == e.touchId; });
    bool primaryButton = e.button == PointerButton::Primary;
    switch (e.type) {
        case InputEvent::Type::PointerDown:
            pointerPosition_ = e.position;
            (primaryButton ? primary_ : secondary_).Press();
            // The secondary button changes its own state but never becomes a pointer.
            if (primaryButton) PointerPressed(Pointer::kMouse, e.position);
            break;
        case InputEvent::Type::PointerUp:
            pointerPosition_ = e.position;
            (primaryButton ? primary_ : secondary_).Release();
            if (primaryButton) PointerReleased(Pointer::kMouse, e.position);
            break;
        case InputEvent::Type::PointerMove:
            pointerPosition_ = e.position;
            PointerMoved(Pointer::kMouse, e.position);
            break;
        case InputEvent::Type::TouchDown:
            if (e.touchId < 0) break;  // the mouse's id
            if (touch == touches_.end()) {
                // This may invalidate the iterator found above, so it is not used again in this
                // case.
                touches_.push_back({e.touchId, e.position, Vec2(0.0f), Touch::Phase::Began});
                PointerPressed(e.touchId, e.position);
                // Later fingers are pointers only. When the primary finger lifts, those already
                // down do not take over; the next new touch does.
                if (primaryTouch_ < 0) {
                    primaryTouch_ = e.touchId;
                    pointerPosition_ = e.position;
                    primary_.Press();
                }
            }
            break;
        case InputEvent::Type::TouchMove:
            if (touch != touches_.end()) {
                touch->deltaPosition += e.position - touch->position;
                touch->position = e.position;
                // A touch that begins and moves within one frame still reads as Began, with its
                // movement in deltaPosition.
                if (touch->phase != Touch::Phase::Began) touch->phase = Touch::Phase::Moved;
                PointerMoved(e.touchId, e.position);
                if (e.touchId == primaryTouch_) pointerPosition_ = e.position;
            }
            break;
        case InputEvent::Type::TouchUp:
            // An ended touch stays listed until the next frame, so a repeated TouchUp must be
            // ignored here.
            if (touch != touches_.end() && touch->phase != Touch::Phase::Ended) {
                touch->deltaPosition += e.position - touch->position;
                touch->position = e.position;
                touch->phase = Touch::Phase::Ended;
                PointerReleased(e.touchId, e.position);
                if (e.touchId == primaryTouch_) {
                    primaryTouch_ = -1;
                    pointerPosition_ = e.position;
                    primary_.Release();
                }
            }
            break;
        case InputEvent::Type::KeyDown:
            keys_[Index(e.key)].Press();
            // Added for every KeyDown event, including repeats while the key is held, for which
            // Press sets no new down mark.
            if (e.key == Key::Backspace) text_.push_back(kBackspace);
            break;
        case InputEvent::Type::KeyUp:
            keys_[Index(e.key)].Release();
            break;
        case InputEvent::Type::Text:
            text_.push_back(e.character);
            break;
    }
}

}  // namespace engine
