#pragma once
// Vector types and the rotation conventions of the engine: y is up, +z is forward, +x is right;
// Euler angles are degrees applied about z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees (z first, then x, then y).
Quat Euler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), of a rotation (inverse of Euler()).
Vec3 EulerAngles(const Quat& q);
// Rotation that turns +z toward `forward` with +y as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat AngleAxis(float degrees, Vec3 axis);

}  // namespace engine
