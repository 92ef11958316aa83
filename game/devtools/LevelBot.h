#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace engine {
class App;
}

namespace game {

struct BotResult {
    int level = 0;
    bool won = false;
    int balls = 0;     // balls fired
    int score = 0;     // the level's score at the end
    int elements = 0;  // building elements on the first frame
    int fallen = 0;    // elements retagged as fallen
    double simSeconds = 0.0;
};

// Plays a level as a player would, through the HUD and the camera controls with input events:
// it turns the camera with the movement buttons, fine-aims with a finger drag and fires with the
// shoot button, until the level is won or lost. Each shot is reported on `shots`, if given.
class LevelBot {
public:
    // Adds the game's scenes to an app (the bot starts from the start scene, as the game does).
    using SceneList = std::function<void(engine::App&)>;

    // Plays in an app of its own, with its data in dataDir (empty: $TOPPLE_DATA_DIR, else a
    // temporary folder removed afterwards).
    // The hooks, where set, see the app just before and just after each frame the bot steps
    // (benchmarks, tests): what happens between an after and the next before is the bot's own
    // looking and aiming.
    using FrameHook = std::function<void(engine::App&)>;
    struct FrameHooks {
        FrameHook before, after;
    };
    static BotResult Play(int level, const std::string& dataDir, std::ostream* shots,
                          const SceneList& registerScenes, const FrameHooks& hooks = {});
    // The last line of a demo: {"level":N,"won":...,"sim_seconds":T}.
    static std::string ResultLine(const BotResult& r);
};

}  // namespace game
