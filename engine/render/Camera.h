#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/Ray.h"

namespace engine {

// A perspective view from its entity's position along the entity's forward (+z), up +y.
// Screen points are in pixels of the app's screen, origin bottom-left; their z is the depth
// in world units along the camera's forward. The view fills the screen's landscape band
// (LandscapeBand): the whole screen, or on a screen taller than wide the letterbox the canvas
// uses too.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Moves the picture across the screen without turning the camera, in halves of the screen's
    // width and height (x right, y up): with (0.5, 0) the point the camera looks at shows half
    // way between the screen's centre and its right edge. The rays follow.
    Vec2 lensShift{0.0f};

    // The name of the entity whose camera is the main one: name the view's camera by it.
    static constexpr const char* kMainName = "Main Camera";
    // The camera of the active entity named kMainName, if it has an enabled one.
    static Camera* main();

    float aspect() const;  // the view's width / height
    // The part of the screen the view is drawn in.
    ScreenBand viewport() const;

    // World to camera space: x right, y up, z forward along the view, in world units.
    Mat4 worldToCameraMatrix() const;
    // Camera space to GL clip space (x, y right and up; depth -1 at the near plane, 1 at the
    // far one). This is the one place where our +z-forward camera space meets GL's -z-forward
    // convention: the left-handed perspective takes camera z as the distance in front.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The world point under the screen point (x, y) at depth z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point, unit direction. The same point asked again,
    // while the camera's pose, lens and screen band stay, is answered from the last time.
    Ray ScreenPointToRay(Vec2 pixels) const;

private:
    struct Lens {
        float tanHalfFov, aspect, nearPlane, farPlane;
    };
    Lens SafeLens() const;    // the settings, with impossible ones replaced (logged once)
    Vec2 Shift() const;       // lensShift, or none when it is not finite
    Vec2 ScreenSize() const;  // the view's, in pixels
    // The point of camera space under the screen point at `depth`, with the lens and band given.
    Vec3 OnView(Vec2 pixels, float depth, const Lens& l, const ScreenBand& band) const;
    mutable bool warned_ = false;
    // The last ray through a screen point and what it was worked out from.
    struct LastRay {
        Vec2 pixels, lensShift;
        float fieldOfView, nearClipPlane, farClipPlane;
        ScreenBand band;
        uint64_t poseStamp;  // Transform::CurrentStamp() when it was worked out
        Ray ray;
    };
    mutable std::optional<LastRay> lastRay_;
};

}  // namespace engine
