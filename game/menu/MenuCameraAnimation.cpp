/*
 * Each frame turns the camera to face the centre, then carries it around the vertical axis through
 * that point.
 */
#include "game/menu/MenuCameraAnimation.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game {

void MenuCameraAnimation::OnFirstFrame() {
    if (!m_centerOfTheWorld || !m_cam)
        engine::Log::Warning("Menu camera animation on \"" + entity().name() +
                             "\" needs a centre and a camera; the camera stays put");
}

void MenuCameraAnimation::OnFrame() {
    engine::Entity* centre = m_centerOfTheWorld.get();
    engine::Camera* cam = m_cam.get();
    if (!centre || !cam) return;
    const engine::Vec3 point = centre->transform().position();
    engine::Transform& t = cam->transform();
    t.LookAt(point);
    // Scaling by the frame time keeps the speed independent of the frame rate: at 5 degrees a
    // second a full circle takes 72 seconds.
    t.RotateAround(point, engine::Vec3(0.0f, 1.0f, 0.0f),
                   DEGREES_PER_SECOND * engine::time().deltaTime);
}

}  // namespace game
