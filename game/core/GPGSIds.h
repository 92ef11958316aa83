#pragma once
#include <string>
#include <vector>

namespace engine {
class App;
}

namespace game {

// Identifiers of the game's achievements and leaderboard on the game-services account; the
// values come with the publisher settings.
struct GPGSIds {
    // Every name below, as the publisher settings key them.
    static const std::vector<std::string>& Names();

    static const std::string& achievement_sniper();
    static const std::string& achievement_1000_times_bounce();
    static const std::string& achievement_highest_score();
    static const std::string& achievement_bounce_the_ball();
    static const std::string& leaderboard_top_scores();
    static const std::string& achievement_reached_maximum_score();
    static const std::string& achievement_one_shot_one_kill();
    static const std::string& achievement_finished_the_game();

    // Tells the app's game-services client what the game's screens show of the achievements the
    // game reports and of its leaderboard: titles and descriptions, never an identifier.
    static void DescribeTo(engine::App& app);
};

}  // namespace game
