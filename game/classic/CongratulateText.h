#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// A world text placed at (0.41, 1.4, 0) that slides down to a height of 1.0 once the classic
// level is won. It only moves its entity; the words and their look come from the scene.
class CongratulateText : public engine::Behaviour {
public:
    static constexpr engine::Vec3 kStart{0.41f, 1.4f, 0.0f};
    static constexpr float kLowest = 1.0f;

    float textMoveSpeed = 0.5f;  // units per second

    void OnFirstFrame() override;
    void OnFrame() override;
    // One lowering step.
    void LowerCongratulatingText();
};

}  // namespace game
