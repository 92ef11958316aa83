/*
 * Keeps achievements and scores for a local profile and shows them in an overlay. A report changes
 * the state in memory, Store writes all of it to disk, and Finish queues the caller's callback
 * with the outcome for ReadInput to run. The name and the signed-out mark live in the app's
 * settings instead, apart from the state file. state() loads that file when it is first needed,
 * and again after a failed write has thrown the memory copy away.
 */
#include "engine/platform/GameServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Percent(double p) {
    char buf[32];
    // Rounded down, so 99.6 reads "99%" and an achievement never shows 100% before it is reached.
    std::snprintf(buf, sizeof buf, "%.0f%%", std::floor(p));
    return buf;
}

}  // namespace

GameServices& GameServices::Of(App& app) {
    if (auto* gs = app.GetSystem<GameServices>()) return *gs;
    return app.AddSystem<GameServices>(app);
}

bool GameServices::IsSignedIn() const {
    return app_.settings().GetInt(kSignedOutKey) != 1;
}

std::string GameServices::localUserName() const {
    std::string name = app_.settings().GetString(kUserNameKey);
    return name.empty() ? kDefaultUserName : name;
}

void GameServices::SignIn(const std::string& userName) {
    // An empty name signs in again under the name already stored.
    if (!userName.empty()) app_.settings().SetString(kUserNameKey, userName);
    app_.settings().SetInt(kSignedOutKey, 0);
}

void GameServices::SignOut() {
    app_.settings().SetInt(kSignedOutKey, 1);
}

std::filesystem::path GameServices::stateFile() const {
    return app_.services().dataFolder() / kStateFileName;
}

GameServicesState& GameServices::state() {
    // Empty before the first use and after a failed Store; either way the next caller reads the
    // file.
    if (!state_) state_ = GameServicesState::Load(stateFile());
    return *state_;
}

bool GameServices::Store(const std::string& what) {
    std::string error = state().Save(stateFile());
    if (error.empty()) return true;
    Log::Error("Game services: " + what + " was not stored: " + error);
    // Drop what was not written, so memory and disk agree.
    state_.reset();
    return false;
}

void GameServices::Finish(Done done, bool ok) {
    // The result is queued even when it is already known, so a callback never runs inside the
    // report that caused it. A null callback is simply dropped.
    if (done) callbacks_.push_back([done = std::move(done), ok] { done(ok); });
}

void GameServices::ReportProgress(const std::string& achievementId, double progress, Done done) {
    // NaN is turned away here because it compares false with everything, and clamp could not bring
    // it into range.
    if (!IsSignedIn() || achievementId.empty() || std::isnan(progress)) {
        if (achievementId.empty())
            Log::Warning("Game services: progress reported for an empty achievement id");
        Finish(std::move(done), false);
        return;
    }
    auto& achievements = state().achievements;
    auto [it, fresh] = achievements.try_emplace(achievementId);
    auto& a = it->second;
    double before = a.progress;
    // With 40 stored, a report of 30 leaves 40, and a report of 250 is clamped to 100 and unlocks
    // the achievement.
    a.progress = std::max(a.progress, std::clamp(progress, 0.0, 100.0));
    a.unlocked = a.unlocked || a.progress >= 100.0;
    // Reports are often repeated every frame; only a change is written.
    bool changed = fresh || a.progress != before;
    // An unchanged report succeeds without touching the disk, as `||` then skips Store. The first
    // report for an id is written even when its progress is 0.
    Finish(std::move(done), !changed || Store("achievement " + achievementId));
}

void GameServices::ReportScore(int64_t score, const std::string& leaderboardId, Done done) {
    if (!IsSignedIn() || leaderboardId.empty()) {
        if (leaderboardId.empty())
            Log::Warning("Game services: score reported for an empty leaderboard id");
        Finish(std::move(done), false);
        return;
    }
    auto& board = state().leaderboards[leaderboardId];
    // emplace leaves an existing score alone, so the comparison below still sees the old best. A
    // first score is kept whatever its value, zero and negative ones included.
    auto [it, fresh] = board.emplace(localUserName(), score);
    bool better = !fresh && score > it->second;
    if (better) it->second = score;
    // A score that is equal or lower calls back with true, though nothing is written.
    Finish(std::move(done), !(fresh || better) || Store("score on " + leaderboardId));
}

double GameServices::AchievementProgress(const std::string& achievementId) {
    auto& a = state().achievements;
    // find, unlike operator[], does not create an entry for an id that was only asked about.
    auto it = a.find(achievementId);
    return it == a.end() ? 0.0 : it->second.progress;
}

bool GameServices::IsUnlocked(const std::string& achievementId) {
    auto& a = state().achievements;
    auto it = a.find(achievementId);
    return it != a.end() && it->second.unlocked;
}

std::optional<int64_t> GameServices::BestScore(const std::string& leaderboardId) {
    auto& l = state().leaderboards;
    auto board = l.find(leaderboardId);
    if (board == l.end()) return std::nullopt;
    // Scores are filed under the player's name, so signing in under another name shows that name's
    // best, or none.
    auto it = board->second.find(localUserName());
    if (it == board->second.end()) return std::nullopt;
    return it->second;
}

void GameServices::Describe(std::vector<Listing> achievements, std::vector<Listing> leaderboards) {
    achievementListings_ = std::move(achievements);
    leaderboardListings_ = std::move(leaderboards);
}

void GameServices::ShowAchievementsUI() {
    if (!IsSignedIn()) {
        Log::Warning("Game services: achievements asked for while signed out");
        return;
    }
    if (!achievementListings_.empty()) {
        std::vector<std::string> lines;
        std::vector<Overlay::Entry> entries;
        for (const Listing& l : achievementListings_) {
            auto it = state().achievements.find(l.id);
            const bool unlocked = it != state().achievements.end() && it->second.unlocked;
            const double progress = it == state().achievements.end() ? 0.0 : it->second.progress;
            // Any progress above zero counts as under way: 0.4 reads "0% of the way", not
            // "locked".
            std::string status = unlocked       ? "unlocked"
                                 : progress > 0 ? Percent(progress) + " of the way"
                                                : "locked";
            lines.push_back(l.title + ": " + status);
            // The description carries the status only for a half-done achievement, such as "(40%
            // of the way)"; the mark tells the other cases apart.
            entries.push_back(
                {l.title,
                 unlocked || progress <= 0 ? l.description : l.description + " (" + status + ")",
                 unlocked ? Overlay::Entry::Mark::Unlocked : Overlay::Entry::Mark::Locked});
        }
        overlay_.Open(kAchievementsTitle, std::move(lines), nullptr);
        overlay_.SetEntries(std::move(entries));
        return;
    }
    // With nothing described, the stored achievements are listed by their ids.
    std::vector<std::string> lines;
    for (const auto& [id, a] : state().achievements)
        lines.push_back(id + ": " + (a.unlocked ? "unlocked" : Percent(a.progress)));
    if (lines.empty()) lines.push_back("No achievements yet");
    overlay_.Open(kAchievementsTitle, std::move(lines), nullptr);
}

void GameServices::ShowLeaderboardUI() {
    if (!IsSignedIn()) {
        Log::Warning("Game services: leaderboard asked for while signed out");
        return;
    }
    std::vector<std::string> lines;
    auto listing = [&](const std::string& id) -> const Listing* {
        for (const Listing& l : leaderboardListings_)
            if (l.id == id) return &l;
        return nullptr;
    };
    for (const auto& [id, board] : state().leaderboards) {
        const Listing* l = listing(id);
        // A board the game has not described falls back to its id.
        lines.push_back(l ? l->title : id);
        std::vector<std::pair<std::string, int64_t>> ranked(board.begin(), board.end());
        // Highest score first; equal scores keep the order they had on the board. Ties still get
        // separate ranks: 90, 70, 70 are numbered 1, 2, 3.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        int rank = 1;
        for (const auto& [user, score] : ranked)
            lines.push_back(std::to_string(rank++) + ". " + user + " " + std::to_string(score));
    }
    // An empty screen says how a score gets there, when the game tells it.
    for (const Listing& l : leaderboardListings_)
        if (lines.empty() && !l.description.empty()) lines.push_back(l.description);
    if (lines.empty()) lines.push_back("No scores yet");
    overlay_.Open(kLeaderboardTitle, std::move(lines), nullptr);
}

void GameServices::ReadInput() {
    std::vector<std::function<void()>> batch;
    // Taking the queue first lets a callback report again: its own callback goes into the emptied
    // `callbacks_` and runs at the next ReadInput.
    batch.swap(callbacks_);
    for (auto& cb : batch) Guarded("game services callback", cb);
}

}  // namespace engine
