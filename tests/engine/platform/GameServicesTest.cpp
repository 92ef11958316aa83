/*
 * Exercises the local game services: sign-in, achievement progress, leaderboard scores, the
 * overlay screens and the JSON state file behind them. A report is stored at once, so progress and
 * scores can be read back straight after the call, while its callback waits for a later frame.
 * Tests therefore step a frame before they look at callback results, but not before they look at
 * stored values. The rest deals with the state file: surviving a restart, damaged contents, failed
 * writes and rewrites that are not needed.
 */
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/platform/GameServices.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Matching by prefix also finds names that continue after it, so "gameservices.json" covers the
// state file together with its temporary and damaged copies.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

// Every atomic rewrite puts a new file in place, with a new inode.
ino_t InodeOf(const fs::path& p) {
    struct stat st {};
    // Zero stands for a file that cannot be examined, so a caller has to rule it out before it
    // compares two results.
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

using GameServicesTest = PlatformTest;

TEST_F(GameServicesTest, AFreshProfileIsSignedInUnderTheStoredName) {
    GameServices& gs = GameServices::Of(*app);
    EXPECT_TRUE(gs.IsSignedIn());
    EXPECT_EQ(gs.localUserName(), "Player");
    app->settings().SetString("gameServices.userName", "Ayla");
    // The new name shows at once, without a restart or another sign-in.
    EXPECT_EQ(gs.localUserName(), "Ayla");
    gs.SignOut();
    EXPECT_FALSE(gs.IsSignedIn());
    EXPECT_EQ(app->settings().GetInt("gameServices.signedOut"), 1);
    gs.SignIn("Deniz");
    EXPECT_TRUE(gs.IsSignedIn());
    EXPECT_EQ(gs.localUserName(), "Deniz");
}

TEST_F(GameServicesTest, ReportsAreStoredAndCallBackOnALaterFrame) {
    GameServices& gs = GameServices::Of(*app);
    std::vector<std::string> calls;
    gs.ReportProgress("ach.one_shot", 100.0,
                      [&](bool ok) { calls.push_back(ok ? "progress ok" : "progress failed"); });
    gs.ReportScore(3500, "lb.top",
                   [&](bool ok) { calls.push_back(ok ? "score ok" : "score failed"); });
    EXPECT_TRUE(calls.empty()) << "completion is asynchronous";
    app->StepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"progress ok", "score ok"}));

    EXPECT_TRUE(gs.IsUnlocked("ach.one_shot"));
    EXPECT_EQ(gs.BestScore("lb.top"), 3500);
    auto doc = nlohmann::json::parse(ReadFile(gs.stateFile()));
    EXPECT_EQ(doc["achievements"]["ach.one_shot"]["unlocked"], true);
    // Scores are filed under the leaderboard and then under the user's name, which lets several
    // local users share one board.
    EXPECT_EQ(doc["leaderboards"]["lb.top"]["Player"], 3500);
    EXPECT_TRUE(FilesIn(dir.path(), "gameservices.json.tmp").empty())
        << "no temporary file is left";

    // Everything is there after a restart.
    Restart();
    // The state is read through the new app's services; the reference taken before the restart
    // belongs to the old app.
    GameServices& again = GameServices::Of(*app);
    EXPECT_TRUE(again.IsUnlocked("ach.one_shot"));
    EXPECT_EQ(again.BestScore("lb.top"), 3500);
}

TEST_F(GameServicesTest, ProgressOnlyGrowsWithinZeroToAHundredAndScoresKeepTheBest) {
    GameServices& gs = GameServices::Of(*app);
    struct Step {
        double report;
        double stored;
        bool unlocked;
    };
    // The steps build on one another and must keep their order. After 30, the reports of 10 and -5
    // leave 30 in place; 99.9 is stored but does not unlock; 250 is cut to 100 and unlocks; the
    // final 0 can neither lower the progress nor lock it again.
    for (const Step& s :
         {Step{30.0, 30.0, false}, Step{10.0, 30.0, false}, Step{-5.0, 30.0, false},
          Step{99.9, 99.9, false}, Step{250.0, 100.0, true}, Step{0.0, 100.0, true}}) {
        SCOPED_TRACE(s.report);
        gs.ReportProgress("ach.sniper", s.report);
        EXPECT_DOUBLE_EQ(gs.AchievementProgress("ach.sniper"), s.stored);
        EXPECT_EQ(gs.IsUnlocked("ach.sniper"), s.unlocked);
    }
    // The best score comes third and exceeds 32 bits, so the test fails if the last report wins or
    // if the value is narrowed.
    for (int64_t score : {int64_t{1200}, int64_t{900}, int64_t{5000000000LL}, int64_t{4}})
        gs.ReportScore(score, "lb.top");
    EXPECT_EQ(gs.BestScore("lb.top"), 5000000000LL);
    // A board without any score gives no value at all, which keeps it apart from a score of zero.
    EXPECT_EQ(gs.BestScore("lb.other"), std::nullopt);
}

TEST_F(GameServicesTest, SignedOutOrBadReportsStoreNothingAndFail) {
    GameServices& gs = GameServices::Of(*app);
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    gs.ReportProgress("", 100.0, record);
    // NaN compares false with every number, so a plain test against a lower and an upper limit
    // would not catch it.
    gs.ReportProgress("ach.x", std::nan(""), record);
    gs.ReportScore(10, "", record);
    // The three reports above fail for their contents while the user is signed in; the two below
    // are well formed and fail because nobody is.
    gs.SignOut();
    gs.ReportProgress("ach.x", 100.0, record);
    gs.ReportScore(10, "lb.top", record);
    app->StepFrame();
    EXPECT_EQ(results, (std::vector<bool>(5, false)));
    // Rejected reports do not even create the file.
    EXPECT_FALSE(fs::exists(gs.stateFile()));
    gs.SignIn("Player");
    EXPECT_FALSE(gs.IsUnlocked("ach.x"));
    EXPECT_EQ(gs.BestScore("lb.top"), std::nullopt);
}

TEST_F(GameServicesTest, TheScreensListWhatIsStoredAndStayShutWhileSignedOut) {
    GameServices& gs = GameServices::Of(*app);
    gs.ShowAchievementsUI();
    EXPECT_EQ(gs.overlay().lines(), (std::vector<std::string>{"No achievements yet"}));
    gs.overlay().Close();

    gs.ReportProgress("ach.finished", 100.0);
    gs.ReportProgress("ach.bounce", 42.5);
    // Changing the name between the reports puts two users on the same board. The lower score is
    // reported first, so the listing below shows that rank follows the score and not the order of
    // arrival.
    app->settings().SetString("gameServices.userName", "Ayla");
    gs.ReportScore(700, "lb.top");
    app->settings().SetString("gameServices.userName", "Deniz");
    gs.ReportScore(3500, "lb.top");

    gs.ShowAchievementsUI();
    EXPECT_TRUE(gs.overlay().visible());
    EXPECT_EQ(gs.overlay().title(), "Achievements");
    // A partial 42.5 is shown as a whole 42%, and ach.bounce comes first although it was reported
    // second.
    EXPECT_EQ(gs.overlay().lines(),
              (std::vector<std::string>{"ach.bounce: 42%", "ach.finished: unlocked"}));
    gs.ShowLeaderboardUI();
    EXPECT_EQ(gs.overlay().title(), "Leaderboard");
    EXPECT_EQ(gs.overlay().lines(),
              (std::vector<std::string>{"lb.top", "1. Deniz 3500", "2. Ayla 700"}));
    EXPECT_TRUE(gs.overlay().Press("Close"));
    EXPECT_FALSE(gs.overlay().visible());

    gs.SignOut();
    gs.ShowLeaderboardUI();
    gs.ShowAchievementsUI();
    EXPECT_FALSE(gs.overlay().visible());
}

TEST_F(GameServicesTest, DescribedScreensShowTitlesAndMarksNeverIdentifiers) {
    GameServices& gs = GameServices::Of(*app);
    // An entry gives the identifier, the title and a text. For the leaderboard, that text is what
    // the screen shows while there is no score.
    gs.Describe({{"local.ach_first", "First win", "Win a level."},
                 {"local.ach_sweep", "Clean sweep", "Bring it all down."}},
                {{"local.lb_top", "Top scores", "Finish every level to post your score"}});
    gs.ShowLeaderboardUI();
    EXPECT_EQ(gs.overlay().lines(),
              (std::vector<std::string>{"Finish every level to post your score"}));
    gs.ReportProgress("local.ach_sweep", 100.0);
    gs.ReportProgress("local.ach_other", 100.0);  // stored, but not the game's to show
    gs.ReportScore(900, "local.lb_top");
    gs.ShowAchievementsUI();
    using Mark = engine::Overlay::Entry::Mark;
    const auto& entries = gs.overlay().entries();
    // Two entries, not three: the achievement missing from the description is left out. The order
    // is that of the description, and the one without a report still appears, marked as locked.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "First win");
    EXPECT_EQ(entries[0].text, "Win a level.");
    EXPECT_EQ(entries[0].mark, Mark::Locked);
    EXPECT_EQ(entries[1].title, "Clean sweep");
    EXPECT_EQ(entries[1].mark, Mark::Unlocked);
    EXPECT_EQ(gs.overlay().lines(),
              (std::vector<std::string>{"First win: locked", "Clean sweep: unlocked"}));
    gs.ShowLeaderboardUI();
    EXPECT_TRUE(gs.overlay().entries().empty()) << "rows of another screen";
    EXPECT_EQ(gs.overlay().lines(), (std::vector<std::string>{"Top scores", "1. Player 900"}));
    for (const std::string& line : gs.overlay().lines())
        EXPECT_EQ(line.find("local."), std::string::npos) << line;
}

TEST_F(GameServicesTest, ADamagedStateFileIsKeptAsideAndAFreshProfileStarts) {
    // The samples go from broken syntax to wrong meaning: cut-off JSON, raw bytes, a list at the
    // top, a list in place of the achievements, progress as text, progress above 100 and a
    // fractional score. The raw bytes need an explicit length, because the first is zero and would
    // otherwise end the string at once.
    for (const std::string& damaged :
         {std::string("{\"achievements\": {\"a\": "), std::string("\x00\xff\x13", 3),
          std::string("[1, 2, 3]"), std::string("{\"achievements\": []}"),
          std::string("{\"achievements\": {\"a\": {\"progress\": \"full\"}}}"),
          std::string("{\"achievements\": {\"a\": {\"progress\": 400}}}"),
          std::string("{\"leaderboards\": {\"lb\": {\"Player\": 1.5}}}")}) {
        SCOPED_TRACE(damaged);
        // Removes the copy kept aside in the previous round too, or the count of one below would
        // be wrong from the second sample on.
        for (const auto& f : FilesIn(dir.path(), "gameservices.json")) fs::remove(f);
        Restart();
        // Without this, the message of an earlier sample would satisfy the check for this one.
        Log::ClearCapture();
        // The file has to be in place before the new app's services are first asked for, so that
        // they start from the damaged contents.
        WriteFile(dir.path() / "gameservices.json", damaged);

        GameServices& gs = GameServices::Of(*app);
        EXPECT_FALSE(gs.IsUnlocked("a"));
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "is damaged"));
        auto kept = FilesIn(dir.path(), "gameservices.json.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFile(kept[0]), damaged) << "the damaged contents are not lost";

        bool stored = false;
        // A full report must go through afterwards, which shows that the bad file no longer stands
        // in the way of writing.
        gs.ReportProgress("a", 100.0, [&](bool ok) { stored = ok; });
        app->StepFrame();
        EXPECT_TRUE(stored);
        EXPECT_TRUE(
            nlohmann::json::parse(ReadFile(gs.stateFile()))["achievements"]["a"]["unlocked"]);
    }
}

TEST_F(GameServicesTest, AWriteThatFailsIsReportedAndNotKeptInMemory) {
    GameServices& gs = GameServices::Of(*app);
    gs.ReportProgress("a", 50.0);
    // A folder where the state file should be makes the rename fail.
    fs::remove(gs.stateFile());
    fs::create_directory(gs.stateFile());
    // With something inside, the folder cannot be replaced or removed as an empty one could.
    fs::create_directory(gs.stateFile() / "blocker");
    // Starts as true so that a callback that never arrives fails the test as well.
    bool result = true;
    gs.ReportProgress("b", 100.0, [&](bool ok) { result = ok; });
    app->StepFrame();
    EXPECT_FALSE(result);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "was not stored"));
    // Memory has to agree with the disk: an unlock that was reported as failed must not look
    // unlocked until the next restart.
    EXPECT_FALSE(gs.IsUnlocked("b"));
}

TEST_F(GameServicesTest, ReportsRepeatedEveryFrameRewriteTheFileOnlyWhenSomethingChanged) {
    GameServices& gs = GameServices::Of(*app);
    gs.ReportProgress("ach.finished", 100.0);
    gs.ReportScore(3500, "lb.top");
    ino_t first = InodeOf(gs.stateFile());
    ASSERT_NE(first, 0u);

    int ok = 0;
    for (int frame = 0; frame < 5; ++frame) {
        gs.ReportProgress("ach.finished", 100.0, [&](bool r) { ok += r; });
        gs.ReportScore(3500, "lb.top", [&](bool r) { ok += r; });
        app->StepFrame();
    }
    // Five frames with two reports each give ten successes.
    EXPECT_EQ(ok, 10) << "an unchanged report still succeeds";
    EXPECT_EQ(InodeOf(gs.stateFile()), first);

    gs.ReportScore(3600, "lb.top");
    // The new file exists beside the old one until the rename, so the two cannot share an inode
    // number.
    EXPECT_NE(InodeOf(gs.stateFile()), first);
    EXPECT_EQ(gs.BestScore("lb.top"), 3600);
}
