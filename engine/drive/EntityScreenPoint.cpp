/*
 * Projects an entity's position through the main camera and accepts only a point in front of it
 * and on the screen; otherwise why tells which condition failed.
 */
#include "engine/drive/EntityScreenPoint.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/render/Camera.h"

namespace engine {

std::optional<Vec2> EntityScreenPoint(const Entity& entity, std::string& why) {
    Camera* camera = Camera::main();
    if (!camera) {
        why = "\"" + entity.name() +
              "\" is not a widget and there is no active \"Main Camera\" to find it on the screen";
        return std::nullopt;
    }
    Vec3 p = camera->WorldToScreenPoint(entity.transform().position());
    const Screen& screen = App::Current().screen();
    // Written as a negated comparison so that a NaN depth is refused as well; p.z <= 0 would let
    // it through.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !(p.z > 0.0f)) {
        why = "\"" + entity.name() + "\" is behind the main camera";
        return std::nullopt;
    }
    // The edges themselves count as on the screen.
    if (p.x < 0.0f || p.y < 0.0f || p.x > float(screen.width) || p.y > float(screen.height)) {
        why = "\"" + entity.name() + "\" is off the screen";
        return std::nullopt;
    }
    return Vec2(p.x, p.y);
}

}  // namespace engine
