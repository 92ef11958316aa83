#pragma once
#include <string>

namespace game {

// Which levels are unlocked and each level's best score and stars, in the stored settings:
// "Level<n>" = 1 when unlocked, "<scene name>score" and "<scene name>star" the best values.
class ProgressService {
public:
    static void SetLevelProgress(const std::string& level, int score, int starCount);
    static int GetLevelScore(const std::string& level);
    static int GetLevelStar(const std::string& level);
};

}  // namespace game
