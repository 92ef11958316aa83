#pragma once
#include <string>
#include <vector>

#include "game/levels/LevelData.h"
#include "game/levels/LevelTuning.h"

namespace game {

// Stands a level's building untouched for a while of game time on the real physics and
// reports every block that touched the counting field.
struct StabilityResult {
    int level = 0;
    int blocks = 0;
    bool readOk = false;
    std::vector<std::string> touched;  // "<block> at <time> s"
    float largestDrift = 0.0f;         // how far the block that moved most moved
    bool stood() const { return readOk && blocks > 0 && touched.empty(); }
};

class StabilityCheck {
public:
    // Level n of the content folder.
    static StabilityResult Run(int level, double seconds, const std::string& dataDir);
    static StabilityResult Run(const LevelData& data, const LevelTuning& tuning, double seconds,
                               const std::string& dataDir);
};

}  // namespace game
