#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

// Circles the menu camera around a centre point, facing it.
class MenuCameraAnimation : public engine::Behaviour {
public:
    static constexpr float DEGREES_PER_SECOND = 5.0f;

    engine::Ref<engine::Entity> m_centerOfTheWorld;
    engine::Ref<engine::Camera> m_cam;

    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
