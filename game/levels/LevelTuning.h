#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace game {

// The values every level shares: the ball, the block materials and the field. Read from
// content/levels/tuning.json; each value that is missing or bad keeps its default (logged).
struct MaterialTuning {
    float density = 0.5f;  // mass per unit of volume
    engine::Color color{0.8f, 0.6f, 0.35f, 1.0f};
};

struct LevelTuning {
    float ballRadius = 0.5f;
    float ballMass = 1.0f;
    float ballDrag = 0.0f;
    float blockAngularDrag = 0.05f;
    float fieldSize = 160.0f;   // the field is square, its top at y = 0
    float plinthHeight = 0.5f;  // the plinth stands on the field under the building
    float plinthMargin = 0.5f;  // beyond the building's footprint on every side
    std::map<std::string, MaterialTuning> materials{
        {"wood", {0.5f, {0.80f, 0.62f, 0.36f, 1.0f}}},
        {"brick", {1.0f, {0.70f, 0.30f, 0.22f, 1.0f}}},
        {"stone", {2.0f, {0.55f, 0.55f, 0.58f, 1.0f}}},
    };

    static LevelTuning Read(const std::filesystem::path& file);
    static LevelTuning Load();  // from the content folder
};

}  // namespace game
