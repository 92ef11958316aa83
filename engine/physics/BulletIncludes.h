#pragma once
// Bullet, for the physics library's own sources only; public headers forward-declare.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTuning.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine
