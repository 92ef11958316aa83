#pragma once
#include "engine/core/App.h"

namespace engine {

// Press and drag over colliders: when the primary pointer goes down, a ray from the main
// camera through it picks the nearest collider (default ray-cast layers), and that entity's
// behaviours get OnPointerDownOver(); on each later frame while the pointer stays down they
// get OnPointerDragOver(), wherever the pointer has moved. Runs in the input phase, so it must
// be added after the input system (AddPhysics does so).
class PointerOverColliders : public AppSystem {
public:
    void ReadInput() override;

    // The entity pressed by the pointer that is down, if any.
    Entity* pressed() const { return pressed_.get(); }

private:
    Ref<Entity> pressed_;
};

}  // namespace engine
