#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/platform/GameServicesState.h"
#include "engine/platform/Overlay.h"

namespace engine {

// The local game-services client: a player profile on this device. The player's name is the
// stored setting "gameServices.userName" ("Player" when absent); the player is signed in unless
// "gameServices.signedOut" holds 1. Achievements and leaderboards live in "gameservices.json" in
// the data folder (GameServicesState), rewritten atomically on every change.
//
// Reports finish asynchronously: their callbacks run in this system's ReadInput() turn of the
// next frame, on the main thread, with true when the report was stored. A report while signed
// out stores nothing and calls back with false.
class GameServices : public AppSystem {
public:
    using Done = std::function<void(bool)>;
    static constexpr const char* kUserNameKey = "gameServices.userName";
    static constexpr const char* kSignedOutKey = "gameServices.signedOut";
    static constexpr const char* kStateFileName = "gameservices.json";
    static constexpr const char* kDefaultUserName = "Player";
    static constexpr const char* kAchievementsTitle = "Achievements";
    static constexpr const char* kLeaderboardTitle = "Leaderboard";

    // What the screens show of an achievement or a leaderboard in place of its identifier.
    struct Listing {
        std::string id, title, description;  // a leaderboard's description: said while empty
    };

    static GameServices& Of(App& app);
    explicit GameServices(App& app) : app_(app) {}

    bool IsSignedIn() const;
    std::string localUserName() const;
    void SignIn(const std::string& userName);
    void SignOut();

    // Progress is a percentage; the stored value only grows, clamped to 0..100.
    void ReportProgress(const std::string& achievementId, double progress, Done done = nullptr);
    // Keeps the local player's best score on that leaderboard.
    void ReportScore(int64_t score, const std::string& leaderboardId, Done done = nullptr);

    // The game's achievements (in the order to show them) and leaderboards. Once achievements
    // are described, the achievements screen lists those, locked or unlocked, and no other;
    // a described leaderboard goes by its title.
    void Describe(std::vector<Listing> achievements, std::vector<Listing> leaderboards);

    // Full-screen lists of what is stored; nothing (and a warning) while signed out.
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    Overlay& overlay() { return overlay_; }

    double AchievementProgress(const std::string& achievementId);
    bool IsUnlocked(const std::string& achievementId);
    std::optional<int64_t> BestScore(const std::string& leaderboardId);  // the local player's
    std::filesystem::path stateFile() const;

    void ReadInput() override;

private:
    GameServicesState& state();
    bool Store(const std::string& what);
    void Finish(Done done, bool ok);

    App& app_;
    std::optional<GameServicesState> state_;
    std::vector<std::function<void()>> callbacks_;
    std::vector<Listing> achievementListings_, leaderboardListings_;
    Overlay overlay_;
};

}  // namespace engine
