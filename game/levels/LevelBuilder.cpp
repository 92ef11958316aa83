/*
 * Turns level data into a scene: a field, plinth pieces, a target point and one physics body per
 * block. A first pass over the blocks measures the building, and the shift derived from it centres
 * the footprint on the origin and lifts the building onto the plinth. Plinths and blocks must both
 * use that shift, or the blocks would not stand on their pieces. Materials are made once per name
 * and shared between blocks.
 */
#include "game/levels/LevelBuilder.h"

#include "engine/core/App.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Tags.h"
#include "game/world/Shapes.h"

namespace game {

namespace {

// An unknown material falls back to the tuned wood, or to default values when the tuning has no
// wood either. The result can point into the tuning, so it must not outlive it; the last resort is
// static for the same reason.
const MaterialTuning& MaterialOf(const BlockData& b, const LevelTuning& tuning,
                                 const std::string& file) {
    auto it = tuning.materials.find(b.material);
    if (it != tuning.materials.end()) return it->second;
    engine::Log::Warning("Level file " + file + ": material \"" + b.material +
                         "\" is not known; the block is wood");
    static const MaterialTuning wood;
    auto w = tuning.materials.find("wood");
    return w != tuning.materials.end() ? w->second : wood;
}

// World-space half extents of a rotated box.
engine::Vec3 RotatedHalfExtent(const BlockData& b) {
    // Each world axis sums the absolute share of the three rotated half sizes, since glm indexes
    // by column first. A 2 × 1 × 1 box given a quarter turn about y has half extents 0.5, 0.5 and
    // 1.
    glm::mat3 r = glm::mat3_cast(engine::Euler(b.rotation));
    engine::Vec3 half = b.size * 0.5f, out(0.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[row] += std::abs(r[col][row]) * half[col];
    return out;
}

}  // namespace

// A wedge fills half its box, so at equal size and density it weighs half as much as a cube. The
// lower limit keeps a very thin or zero-sized block from getting no mass at all.
float LevelBuilder::MassOf(const BlockData& block, const LevelTuning& tuning) {
    auto it = tuning.materials.find(block.material);
    float density = it != tuning.materials.end() ? it->second.density : MaterialTuning{}.density;
    float volume = block.size.x * block.size.y * block.size.z;
    if (block.shape == BlockShape::Wedge) volume *= 0.5f;
    return std::max(density * volume, 0.01f);
}

BuiltLevel LevelBuilder::Build(engine::Scene& scene, const LevelData& level,
                               const LevelTuning& tuning) {
    BuiltLevel built;
    // The building's bounds in its own space decide the plinth and "Target".
    engine::Vec3 lo(0.0f), hi(0.0f);
    if (!level.blocks.empty()) {
        // The bounds start inside out, so the first block sets both ends. With no blocks they stay
        // at zero and the target lands on the plinth's top.
        lo = engine::Vec3(1e9f);
        hi = engine::Vec3(-1e9f);
        for (const BlockData& b : level.blocks) {
            engine::Vec3 h = RotatedHalfExtent(b);
            lo = glm::min(lo, b.position - h);
            hi = glm::max(hi, b.position + h);
        }
        // The bounds reach down to the ground even when the lowest block floats above it.
        lo.y = std::min(lo.y, 0.0f);
    }
    // A building spanning x from 2 to 6 has its middle at 4, so it is shifted by -4 and spans -2
    // to 2.
    const engine::Vec3 mid = (lo + hi) * 0.5f;
    // The building's space is shifted so that its footprint is centred on the world's origin.
    const engine::Vec3 shift(-mid.x, tuning.plinthHeight, -mid.z);
    built.plinthTop = tuning.plinthHeight;
    built.extent = hi - lo;
    built.centre = engine::Vec3(0.0f, tuning.plinthHeight + mid.y, 0.0f);

    // The slab is 1 thick and centred at -0.5, which puts its top at y = 0, where the plinth
    // pieces begin.
    engine::Entity& land = world::CreateSolidShape(
        scene, "Land", engine::PrimitiveType::Cube,
        std::make_shared<engine::Material>("Land", engine::Color(0.36f, 0.55f, 0.28f, 1.0f)),
        {engine::Vec3(0.0f, -0.5f, 0.0f), engine::Vec3(tuning.fieldSize, 1.0f, tuning.fieldSize)});
    built.land = &land;
    land.GetComponent<engine::MeshRenderer>()->sharedMaterial()->picture =
        engine::app().resources().Load<engine::Picture>("texture_field");
    // One plinth piece under each block that stands on the ground, a margin wider: a block
    // scores once it falls off onto the field, also inside a courtyard or under a bridge.
    const float margin = tuning.plinthMargin;
    for (const BlockData& b : level.blocks) {
        engine::Vec3 h = RotatedHalfExtent(b);
        // The test uses the unshifted position: a block 1 high at y = 0.5 has its bottom at 0 and
        // gets a piece, one at 1.5 rests higher up and gets none. The tolerance absorbs rounding
        // in rotated extents.
        if (b.position.y - h.y > 0.01f) continue;
        engine::Vec3 at = b.position + shift;
        engine::Entity& piece = world::CreateSolidShape(
            scene, "Plinth", engine::PrimitiveType::Cube,
            std::make_shared<engine::Material>("Plinth", engine::Color(0.62f, 0.60f, 0.55f, 1.0f)),
            {engine::Vec3(at.x, tuning.plinthHeight * 0.5f, at.z),
             engine::Vec3(2 * (h.x + margin), tuning.plinthHeight, 2 * (h.z + margin))});
        built.plinths.emplace_back(&piece);
    }

    engine::Entity& target = scene.CreateEntity("Target");
    target.transform().SetPosition(built.centre);
    built.target = &target;

    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    int index = 0;
    for (const BlockData& b : level.blocks) {
        // Counting across all kinds makes every block's name distinct, as in "cube 1" and "brick
        // 2". FallWatch tells blocks apart by name, so two with the same name would count as one.
        ++index;
        const MaterialTuning& m = MaterialOf(b, tuning, level.file);
        // A new name gets an empty entry that is filled through this reference. The key is the
        // name in the level file, so an unknown material has its own entry, in wood's colour.
        auto& shared = materials[b.material];
        if (!shared) {
            shared = std::make_shared<engine::Material>(b.material, m.color);
            // The block's colour on the material's own small texture, when the content has one.
            shared->picture =
                engine::app().resources().Load<engine::Picture>("texture_" + b.material);
        }

        engine::Entity& e = scene.CreateEntity(b.kind + " " + std::to_string(index));
        // This has to come before the mesh renderer is fetched below.
        engine::AddPrimitiveComponents(e, b.shape == BlockShape::Wedge
                                              ? engine::PrimitiveType::Wedge
                                              : engine::PrimitiveType::Cube);
        e.SetTag(tags::kBlock);
        e.transform().SetPosition(b.position + shift);
        e.transform().SetRotation(engine::Euler(b.rotation));
        e.transform().SetLocalScale(b.size);
        // Blocks of one material share this object, so recolouring it for one block recolours them
        // all.
        e.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
        auto& rb = e.AddComponent<engine::Rigidbody>();
        rb.SetMass(MassOf(b, tuning));
        rb.SetAngularDrag(tuning.blockAngularDrag);
        built.blocks.emplace_back(&e);
    }
    return built;
}

}  // namespace game
