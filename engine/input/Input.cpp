#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

Input* Input::Get() {
    return App::HasCurrent() ? App::Current().GetSystem<Input>() : nullptr;
}

void Input::ReadInput() {
    primary_.BeginFrame();
    secondary_.BeginFrame();
    for (auto& k : keys_) k.BeginFrame();
    text_.clear();
    // Touches that ended last frame are gone; the rest stand still until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    firstTouchDelta_ = Vec2(0.0f);
    firstTouchMoved_ = false;

    std::vector<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& e : events) {
        auto touch = std::find_if(touches_.begin(), touches_.end(),
                                  [&](const Touch& t) { return t.id == e.touchId; });
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                pointerPosition_ = e.position;
                (e.button == PointerButton::Primary ? primary_ : secondary_).Press();
                break;
            case InputEvent::Type::PointerUp:
                pointerPosition_ = e.position;
                (e.button == PointerButton::Primary ? primary_ : secondary_).Release();
                break;
            case InputEvent::Type::PointerMove:
                pointerPosition_ = e.position;
                break;
            case InputEvent::Type::TouchDown:
                if (touch == touches_.end()) {
                    touches_.push_back({e.touchId, e.position, Vec2(0.0f), Touch::Phase::Began});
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
                    if (touch->phase != Touch::Phase::Began) touch->phase = Touch::Phase::Moved;
                    if (e.touchId == primaryTouch_) pointerPosition_ = e.position;
                }
                break;
            case InputEvent::Type::TouchUp:
                if (touch != touches_.end()) {
                    touch->deltaPosition += e.position - touch->position;
                    touch->position = e.position;
                    touch->phase = Touch::Phase::Ended;
                    if (e.touchId == primaryTouch_) {
                        primaryTouch_ = -1;
                        pointerPosition_ = e.position;
                        primary_.Release();
                    }
                }
                break;
            case InputEvent::Type::KeyDown:
                keys_[Index(e.key)].Press();
                break;
            case InputEvent::Type::KeyUp:
                keys_[Index(e.key)].Release();
                break;
            case InputEvent::Type::Text:
                text_.push_back(e.character);
                break;
        }
    }
    if (!touches_.empty()) {
        firstTouchDelta_ = touches_.front().deltaPosition;
        firstTouchMoved_ = glm::length(firstTouchDelta_) > 0.0f;
    }
}

}  // namespace engine
