/*
 * Forwards ray casts to the current physics world; with no world the caller gets an empty result,
 * just as for a miss.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
    PhysicsWorld* world = PhysicsWorld::GetOrWarn();
    if (!world) return std::nullopt;
    return world->Raycast(Ray{origin, direction}, maxDistance, layerMask, hitTriggers);
}

}  // namespace engine
