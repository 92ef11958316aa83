#pragma once
#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/devtools/LevelBot.h"

namespace game {

// The check of every level: each one must stand untouched for ten seconds of game time with
// nothing scoring, and the bot must win it with at most five balls. Levels run side by side in
// child processes (this executable again, with --check-level N), each with its own data folder.
class LevelCheck {
public:
    static constexpr double kStandSeconds = 10.0;

    // Checks one level in this process; the JSON object holds the verdict and the details.
    static nlohmann::json CheckOne(int level, const std::string& dataDir,
                                   const LevelBot::SceneList& registerScenes);
    // CheckOne with the log quiet, its verdict printed as one JSON line (a check that throws
    // fails with the reason): what the child process of Run() does.
    static void RunOne(std::ostream& out, int level, const std::string& dataDir,
                       const LevelBot::SceneList& registerScenes);
    // Checks levels first..last; prints one line per level and a summary, returns the exit code
    // (0 when every level passed, 1 otherwise).
    static int Run(std::ostream& out, const std::string& dataDir, int first, int last);
};

}  // namespace game
