#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace game {

// Spins the loading picture about its own z axis, rotationSpeed degrees per second (negative:
// the other way, 0: still).
class loadingAnim : public engine::Behaviour {
public:
    engine::Ref<engine::Image> loadingImage;
    float rotationSpeed = 0.0f;

    void OnFrame() override;
};

}  // namespace game
