/*
 * Saves a level's result in the stored settings: it unlocks the level and the one after it, and
 * replaces the best score and stars only with higher values. The number comes from the scene name,
 * and a name without a valid one saves nothing.
 */
#include "game/core/ProgressService.h"

#include <charconv>

#include "engine/core/App.h"

namespace game {
namespace {
// The text between the first "Level" and the next one, as a whole decimal number.
bool LevelNumber(const std::string& level, int& n) {
    size_t first = level.find("Level");
    if (first == std::string::npos) return false;
    size_t start = first + 5;
    size_t next = level.find("Level", start);
    std::string_view piece(level.data() + start,
                           (next == std::string::npos ? level.size() : next) - start);
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // The whole piece must be used up: "Level12" gives 12, while "Level" and "Level7b" fail.
    return ec == std::errc() && end == piece.data() + piece.size();
}
}  // namespace

void ProgressService::SetLevelProgress(const std::string& level, int score, int starCount) {
    int n = 0;
    if (!LevelNumber(level, n)) return;
    engine::Settings& s = engine::app().settings();
    // Widened before the addition, so that the largest int cannot overflow.
    s.SetInt("Level" + std::to_string(static_cast<long long>(n) + 1), 1);
    s.SetInt("Level" + std::to_string(n), 1);
    if (s.GetInt(level + "score") < score) s.SetInt(level + "score", score);
    if (s.GetInt(level + "star") < starCount) s.SetInt(level + "star", starCount);
}

int ProgressService::GetLevelScore(const std::string& level) {
    return engine::app().settings().GetInt(level + "score");
}

int ProgressService::GetLevelStar(const std::string& level) {
    return engine::app().settings().GetInt(level + "star");
}

}  // namespace game
