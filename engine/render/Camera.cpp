#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

Camera* Camera::main() {
    if (!App::HasCurrent()) return nullptr;
    // The search by name is asked for several times a frame; its answer holds until an entity
    // is made, destroyed, renamed, activated or deactivated, or moved (Entity::ListStamp).
    struct Found {
        const App* app = nullptr;
        uint64_t stamp = 0;
        Ref<Entity> entity;
    };
    thread_local Found found;
    const App& app = App::Current();
    const uint64_t stamp = Entity::ListStamp();
    if (found.app != &app || found.stamp != stamp) {
        found.app = &app;
        found.stamp = stamp;
        found.entity = Ref<Entity>(app.Find(kMainName));
    }
    Entity* e = found.entity.get();
    if (!e) return nullptr;
    Camera* c = e->GetComponent<Camera>();
    return c && c->enabled() ? c : nullptr;
}

ScreenBand Camera::viewport() const {
    return LandscapeBand(App::Current().screen());
}

namespace {

// A band's size in pixels, at least one each way.
Vec2 SizeOf(const ScreenBand& band) {
    return {std::max(band.width, 1.0f), std::max(band.height, 1.0f)};
}

}  // namespace

Vec2 Camera::ScreenSize() const {
    return SizeOf(viewport());
}

float Camera::aspect() const {
    Vec2 size = ScreenSize();
    return size.x / size.y;
}

Camera::Lens Camera::SafeLens() const {
    float fov = fieldOfView, nearPlane = nearClipPlane, farPlane = farClipPlane;
    // NaNs fail every comparison, so each test is written to catch them too.
    if (!(fov >= 0.01f && fov <= 179.0f))
        fov = std::isnan(fov) ? 60.0f : std::clamp(fov, 0.01f, 179.0f);
    if (!(nearPlane >= 1e-4f)) nearPlane = 1e-4f;
    if (!(farPlane > nearPlane * 1.001f)) farPlane = nearPlane * 1.001f + 1e-3f;
    if (!warned_ &&
        (fov != fieldOfView || nearPlane != nearClipPlane || farPlane != farClipPlane)) {
        warned_ = true;
        Log::Warning("Camera \"" + name() + "\": field of view " + std::to_string(fieldOfView) +
                     ", clip planes " + std::to_string(nearClipPlane) + " to " +
                     std::to_string(farClipPlane) + " are out of range; using " +
                     std::to_string(fov) + ", " + std::to_string(nearPlane) + " to " +
                     std::to_string(farPlane));
    }
    return {std::tan(glm::radians(fov) * 0.5f), aspect(), nearPlane, farPlane};
}

Vec2 Camera::Shift() const {
    return std::isfinite(lensShift.x) && std::isfinite(lensShift.y) ? lensShift : Vec2(0.0f);
}

Mat4 Camera::worldToCameraMatrix() const {
    // Rigid inverse of the camera's pose; the entity's scale does not stretch the view.
    glm::mat3 r = glm::mat3_cast(transform().rotation());
    glm::mat3 rt = glm::transpose(r);
    Vec3 t = -(rt * transform().position());
    Mat4 m(rt);
    m[3] = Vec4(t, 1.0f);
    return m;
}

Mat4 Camera::projectionMatrix() const {
    Lens l = SafeLens();
    Mat4 m =
        glm::perspectiveLH_NO(2.0f * std::atan(l.tanHalfFov), l.aspect, l.nearPlane, l.farPlane);
    // Clip w is the depth: adding shift × depth to clip x and y shifts every point's ndc alike.
    m[2][0] += Shift().x;
    m[2][1] += Shift().y;
    return m;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Lens l = SafeLens();
    Vec3 c = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
    // A point in the camera's plane has no screen position; keep the result finite.
    float depth = std::fabs(c.z) < 1e-6f ? std::copysign(1e-6f, c.z) : c.z;
    Vec2 ndc =
        Vec2(c.x / (depth * l.tanHalfFov * l.aspect), c.y / (depth * l.tanHalfFov)) + Shift();
    Vec2 size = ScreenSize();
    const ScreenBand band = viewport();
    return {band.x + (ndc.x + 1.0f) * 0.5f * size.x, band.y + (ndc.y + 1.0f) * 0.5f * size.y, c.z};
}

Vec3 Camera::OnView(Vec2 pixels, float depth, const Lens& l, const ScreenBand& band) const {
    const Vec2 size = SizeOf(band);
    Vec2 ndc = Vec2((pixels.x - band.x) / size.x * 2.0f - 1.0f,
                    (pixels.y - band.y) / size.y * 2.0f - 1.0f) -
               Shift();
    return {ndc.x * l.tanHalfFov * l.aspect * depth, ndc.y * l.tanHalfFov * depth, depth};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 c = OnView(Vec2(screen), screen.z, SafeLens(), viewport());
    return transform().position() + transform().rotation() * c;
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
    const ScreenBand band = viewport();
    // Compared bit for bit: a NaN setting never matches, and is worked out (and warned) anew.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (lastRay_ && same(lastRay_->pixels, pixels) && same(lastRay_->lensShift, lensShift) &&
        same(lastRay_->fieldOfView, fieldOfView) && same(lastRay_->nearClipPlane, nearClipPlane) &&
        same(lastRay_->farClipPlane, farClipPlane) && same(lastRay_->band, band) &&
        !transform().ChangedSince(lastRay_->poseStamp))
        return lastRay_->ray;
    const uint64_t stamp = Transform::CurrentStamp();
    // Along the way through the pixel, one unit ahead for the direction; the ray starts where it
    // crosses the near plane.
    const Lens l = SafeLens();
    const Quat rotation = transform().rotation();
    const Vec3 dir = glm::normalize(rotation * OnView(pixels, 1.0f, l, band));
    const Vec3 origin = transform().position() + rotation * OnView(pixels, l.nearPlane, l, band);
    lastRay_ = LastRay{pixels,       lensShift, fieldOfView, nearClipPlane,
                       farClipPlane, band,      stamp,       Ray{origin, dir}};
    return {origin, dir};
}

}  // namespace engine
