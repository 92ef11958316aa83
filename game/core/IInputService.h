#pragma once
#include "engine/core/Event.h"

namespace game {

// The named input events other behaviours subscribe to.
class IInputService {
public:
    virtual ~IInputService() = default;
    virtual engine::Event<>& OnMouseUp() = 0;
    virtual engine::Event<>& OnRightMouseUp() = 0;
    virtual engine::Event<>& OnMouseHeld() = 0;
    virtual engine::Event<float>& MouseHeldDuration() = 0;
    virtual engine::Event<>& OnEscapeClick() = 0;
};

}  // namespace game
