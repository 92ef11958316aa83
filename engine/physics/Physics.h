#pragma once
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {

// Queries on the current app's physics world, and the layers they know.
class Physics {
public:
    static constexpr int kDefaultLayer = 0;
    // Entities on this layer are invisible to ray casts with the default mask.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kAllLayers = ~0u;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray within `maxDistance`, on the layers of the mask (bit n
    // for layer n; layers outside 0..31 count as layer 0). A ray that starts inside a collider
    // does not hit that collider. Nothing without a physics world.
    static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                             float maxDistance = kUnlimited,
                                             uint32_t layerMask = kDefaultRaycastLayers,
                                             bool hitTriggers = true);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimited,
                                             uint32_t layerMask = kDefaultRaycastLayers,
                                             bool hitTriggers = true) {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers);
    }
};

}  // namespace engine
