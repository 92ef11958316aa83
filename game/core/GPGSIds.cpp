/*
 * Generates the identifier accessors and the list of their names from one macro list, so the two
 * cannot drift apart. Each accessor looks its value up in the current publisher settings under its
 * own name, and the achievement identifiers in Constants forward to the same accessors.
 */
#include "game/core/GPGSIds.h"

#include "engine/platform/GameServices.h"
#include "game/core/Constants.h"
#include "game/core/PublisherSettings.h"

namespace game {

// The one list of the names; each becomes an operation and an entry of Names().
#define TOPPLE_GAME_SERVICE_IDS(X)       \
    X(achievement_sniper)                \
    X(achievement_1000_times_bounce)     \
    X(achievement_highest_score)         \
    X(achievement_bounce_the_ball)       \
    X(leaderboard_top_scores)            \
    X(achievement_reached_maximum_score) \
    X(achievement_one_shot_one_kill)     \
    X(achievement_finished_the_game)

// The # operator makes the name itself the lookup key: achievement_sniper() asks for
// "achievement_sniper", so renaming an entry also changes the key the settings must hold.
#define TOPPLE_GAME_SERVICE_ID(name)                              \
    const std::string& GPGSIds::name() {                          \
        return PublisherSettings::Current().GameServiceId(#name); \
    }
TOPPLE_GAME_SERVICE_IDS(TOPPLE_GAME_SERVICE_ID)
#undef TOPPLE_GAME_SERVICE_ID

const std::vector<std::string>& GPGSIds::Names() {
#define TOPPLE_GAME_SERVICE_NAME(name) #name,
    // This must not read the settings: the schema that Current() needs is built from this list.
    static const std::vector<std::string> names = {
        TOPPLE_GAME_SERVICE_IDS(TOPPLE_GAME_SERVICE_NAME)};
#undef TOPPLE_GAME_SERVICE_NAME
    return names;
}

#undef TOPPLE_GAME_SERVICE_IDS

void GPGSIds::DescribeTo(engine::App& app) {
    engine::GameServices::Of(app).Describe(
        {{achievement_one_shot_one_kill(), "One shot, one win",
          "Win a level with your first ball."},
         {achievement_reached_maximum_score(), "Clean sweep",
          "Bring a whole building down with your first ball."},
         {achievement_finished_the_game(), "Topple them all", "Finish every level."}},
        {{leaderboard_top_scores(), "Top scores", "Finish every level to post your score"}});
}

const std::string& Constants::MAXIMUM_SCORE_ACH_ID() {
    return GPGSIds::achievement_reached_maximum_score();
}
const std::string& Constants::ONE_SHOT_ONE_KILL_ACH_ID() {
    return GPGSIds::achievement_one_shot_one_kill();
}

}  // namespace game
