/*
 * Moves, slows and shrinks one thrown speck each frame until its life runs out.
 */
#include "game/feel/Particle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Entity.h"

namespace game {

void Particle::OnFrame() {
    float dt = engine::app().time().deltaTime;
    age_ += dt;
    if (age_ >= life) {
        engine::Destroy(entity());
        return;
    }
    engine::Transform& t = entity().transform();
    velocity.y -= 9.81f * dt;
    velocity *= std::pow(0.35f, dt);  // air drag
    engine::Vec3 p = t.position() + velocity * dt;
    float floor = size.y * 0.5f;
    if (p.y < floor) {
        p.y = floor;
        velocity = engine::Vec3(velocity.x * 0.3f, 0.0f, velocity.z * 0.3f);
    }
    t.SetPosition(p);
    // Here age_ is below life, so the root is of a positive number; at half the life the scale is
    // still 0.71 of size.
    t.SetLocalScale(size * std::sqrt(1.0f - age_ / life));
}

}  // namespace game
