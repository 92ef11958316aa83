#include "game/core/GPGSIds.h"

#include "engine/platform/PublisherConfig.h"
#include "game/core/Constants.h"

namespace game {

#define TOPPLE_GAME_SERVICE_ID(name)                                    \
    const std::string& GPGSIds::name() {                                \
        return engine::PublisherConfig::Current().GameServiceId(#name); \
    }

TOPPLE_GAME_SERVICE_ID(achievement_sniper)
TOPPLE_GAME_SERVICE_ID(achievement_1000_times_bounce)
TOPPLE_GAME_SERVICE_ID(achievement_highest_score)
TOPPLE_GAME_SERVICE_ID(achievement_bounce_the_ball)
TOPPLE_GAME_SERVICE_ID(leaderboard_top_scores)
TOPPLE_GAME_SERVICE_ID(achievement_reached_maximum_score)
TOPPLE_GAME_SERVICE_ID(achievement_one_shot_one_kill)
TOPPLE_GAME_SERVICE_ID(achievement_finished_the_game)

#undef TOPPLE_GAME_SERVICE_ID

const std::string& Constants::MAXIMUM_SCORE_ACH_ID() {
    return GPGSIds::achievement_reached_maximum_score();
}
const std::string& Constants::ONE_SHOT_ONE_KILL_ACH_ID() {
    return GPGSIds::achievement_one_shot_one_kill();
}

}  // namespace game
