#pragma once
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelTuning.h"

namespace game {

// What the builder made of a level file, for the parts that come after (cannon, camera, HUD).
struct BuiltLevel {
    engine::Ref<engine::Entity> land;  // "Land", the counting field, top at y = 0
    // "Plinth" pieces under the blocks that stand on the ground; they do not count.
    std::vector<engine::Ref<engine::Entity>> plinths;
    engine::Ref<engine::Entity> target;  // "Target", at the building's centre
    std::vector<engine::Ref<engine::Entity>> blocks;
    engine::Vec3 centre{0.0f};  // of the building's bounds, world space
    engine::Vec3 extent{0.0f};  // the building's bounds, full size
    float plinthTop = 0.0f;
};

// Builds the field, the plinth, "Target" and the blocks (tagged `tags::kBlock`, rigid
// bodies of their material's weight) of a level in a scene. The building's centre stands at the
// world's origin in x and z.
class LevelBuilder {
public:
    static BuiltLevel Build(engine::Scene& scene, const LevelData& level,
                            const LevelTuning& tuning);
    // The mass a block gets: its material's density times its volume (a wedge is half a box).
    static float MassOf(const BlockData& block, const LevelTuning& tuning);
};

}  // namespace game
