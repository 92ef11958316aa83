#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// What the local game-services profile keeps: achievement progress (0..100, unlocked at 100)
// and the best score of each player on each leaderboard. Stored as JSON:
//   {"version": 1,
//    "achievements": {"<id>": {"progress": 100.0, "unlocked": true}},
//    "leaderboards": {"<id>": {"<user name>": 3500}}}
class GameServicesState {
public:
    struct Achievement {
        double progress = 0.0;
        bool unlocked = false;
    };

    // A missing file is an empty state. A damaged one is logged, kept beside it as
    // <file>.damaged-<unix time>, and replaced by an empty state.
    static GameServicesState Load(const std::filesystem::path& file);
    // Written whole and atomically; empty on success, else why it failed.
    std::string Save(const std::filesystem::path& file) const;

    std::map<std::string, Achievement> achievements;
    std::map<std::string, std::map<std::string, int64_t>> leaderboards;
    // Set when a damaged file could not be moved aside: saving would destroy it, so Save refuses.
    bool keepFileAsItIs = false;
};

}  // namespace engine
