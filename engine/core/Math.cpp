/*
 * Converts Euler degrees, axis and angle, and view directions to quaternions, and quaternions back
 * to Euler degrees, with a fallback where the input fixes no single answer.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Identity();
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat Euler(Vec3 d) {
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 rounds to 360 itself, as -0.000001 does, and has to
    // become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 EulerAngles(const Quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[column][row]; R = Ry * Rx * Rz, so R(1,2) = -sin(x).
    auto R = [&](int row, int col) { return m[col][row]; };
    float sx = -R(1, 2);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and cannot be told
        // apart, so z is taken as 0 and y carries the whole turn.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-12f) return Identity();
    Vec3 f = forward / len;
    Vec3 u = up;
    if (glm::length(glm::cross(u, f)) < 1e-6f) {
        // Looking straight along `up`: any perpendicular up will do.
        u = std::fabs(f.z) < 0.9f ? kForward : kRight;
    }
    // The order of the factors sets the sign: y cross z is +x, and below, z cross x is +y.
    Vec3 r = glm::normalize(glm::cross(u, f));
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where x, y and z go
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
