#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// A development aid: every frame, the ray from the main camera through the pointer, up to 100
// units; on a hit it keeps the line from the ray's origin to the hit point for the view to draw.
// It changes nothing in play.
class rayCast : public engine::Behaviour {
public:
    static constexpr float kLength = 100.0f;

    bool hasLine = false;
    engine::Vec3 lineFrom{0.0f};
    engine::Vec3 lineTo{0.0f};

    void OnFrame() override;
};

}  // namespace game
