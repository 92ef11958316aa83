/*
 * Checks each level in a child process of its own and gathers the verdicts into one report. Run
 * starts the children, and each child goes through RunOne and CheckOne, which test standing first
 * and then playing. The way back is text: the last line a child prints is a JSON object, which
 * VerdictOf turns into a result again. A child that dies or cannot be started therefore fails its
 * own level, and the other levels are still checked.
 */
#include "game/devtools/LevelCheck.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/ChildProcess.h"
#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/devtools/LevelBot.h"
#include "game/levels/StabilityCheck.h"

namespace game {

namespace {

// The level is kept beside the process because the result is filed under it, even when the output
// holds no verdict.
struct Child {
    int level;
    engine::ChildProcess process;
};

// The verdict a child printed as its last line, or one that says the check ended without one.
nlohmann::json VerdictOf(int level, const std::string& output, int exitCode) {
    const size_t end = output.find_last_not_of('\n');
    // Newlines at the end are skipped before the line's start is sought: for an "a" line followed
    // by a "{}" line, end is 3 and start is 1, so the text from 2 on is taken.
    const size_t start = end == std::string::npos ? 0 : output.rfind('\n', end);
    const std::string last =
        end == std::string::npos ? "" : output.substr(start == std::string::npos ? 0 : start + 1);
    // With exceptions off, text that is not JSON comes back as a discarded value. Only an object
    // is accepted, because Run reads verdicts with value(), which throws on other JSON types.
    nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
    if (!j.is_discarded() && j.is_object()) return j;
    j = nlohmann::json::object();
    j["level"] = level;
    j["passed"] = false;
    j["failures"] = {"the check of this level ended without a result (exit code " +
                     std::to_string(exitCode) + ")"};
    return j;
}

}  // namespace

nlohmann::json LevelCheck::CheckOne(int level, const std::string& dataDir,
                                    const LevelBot::SceneList& registerScenes) {
    nlohmann::json j;
    j["level"] = level;
    const StabilityResult stand = StabilityCheck::Run(level, kStandSeconds, dataDir + "/stand");
    j["blocks"] = stand.blocks;
    j["stood"] = stand.stood();
    j["touched"] = stand.touched;
    j["drift"] = stand.largestDrift;
    std::vector<std::string> failures;
    if (!stand.readOk) failures.push_back("the level file cannot be read");
    if (stand.blocks == 0) failures.push_back("the level has no blocks");
    if (!stand.touched.empty())
        failures.push_back("untouched, " + std::to_string(stand.touched.size()) +
                           " blocks reached the field (first: " + stand.touched.front() + ")");
    // The bot plays even when the standing test has failed, so one verdict can list the reasons of
    // both.
    const BotResult bot = LevelBot::Play(level, dataDir + "/play", nullptr, registerScenes);
    j["won"] = bot.won;
    j["balls"] = bot.balls;
    j["score"] = bot.score;
    j["fallen"] = bot.fallen;
    if (!bot.won || bot.balls > Constants::LIVE_COUNT)
        failures.push_back("the bot did not win it with " + std::to_string(Constants::LIVE_COUNT) +
                           " balls (" + std::to_string(bot.fallen) + " of " +
                           std::to_string(bot.elements) + " blocks down)");
    j["failures"] = failures;
    j["passed"] = failures.empty();
    return j;
}

void LevelCheck::RunOne(std::ostream& out, int level, const std::string& dataDir,
                        const LevelBot::SceneList& registerScenes) {
    engine::Log::SetEcho(false);
    nlohmann::json verdict;
    // An exception becomes an ordinary failed verdict, so the parent gets its reason and not just
    // an exit code.
    try {
        verdict = CheckOne(level, dataDir, registerScenes);
    } catch (const std::exception& e) {
        verdict = {{"level", level}, {"passed", false}};
        verdict["failures"] = {std::string("the check threw: ") + e.what()};
    }
    // dump() without an indent escapes line breaks inside strings, so the verdict stays on the
    // single line that VerdictOf reads.
    out << verdict.dump() << std::endl;
}

int LevelCheck::Run(std::ostream& out, const std::string& dataDir, int first, int last) {
    const auto started = std::chrono::steady_clock::now();
    std::filesystem::path base = dataDir.empty() ? std::filesystem::temp_directory_path() /
                                                       ("topple-check-" + std::to_string(getpid()))
                                                 : std::filesystem::path(dataDir);
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // hardware_concurrency() may return 0; without the 1, the loop below would then call front()
    // on an empty vector.
    const unsigned parallel = std::max(1u, std::thread::hardware_concurrency());
    // Keyed by level, so the report is in level order whatever order the results arrive in.
    std::map<int, nlohmann::json> results;
    std::vector<Child> running;

    auto reap = [&](Child& c) {
        const int code = c.process.Wait();
        results[c.level] = VerdictOf(c.level, c.process.out(), code);
    };

    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::Capture();
    options.err = engine::ChildProcess::Output::Discard();
    for (int level = first; level <= last; ++level) {
        // This waits for the oldest child, not for the first one to end, so a slow level can hold
        // back new starts.
        while (running.size() >= parallel) {
            reap(running.front());
            running.erase(running.begin());
        }
        const std::string folder = (base / ("level" + std::to_string(level))).string();
        engine::ChildProcess process = engine::ChildProcess::Start(
            {self, "--headless", "--check-level", std::to_string(level), "--data-dir", folder},
            options);
        if (!process.started()) {
            engine::Log::Error("Level check: cannot start a process for level " +
                               std::to_string(level) + ": " + process.error());
            results[level] = {{"level", level}, {"passed", false}, {"failures", {"no process"}}};
            continue;
        }
        running.push_back({level, std::move(process)});
    }
    // The remaining children must end before the folder they work in is removed. Only the
    // temporary folder goes; one named by the caller stays.
    for (Child& c : running) reap(c);
    if (dataDir.empty()) std::filesystem::remove_all(base, ec);

    std::vector<int> failed;
    for (auto& [level, j] : results) {
        // A verdict without "passed" counts as a failure.
        const bool passed = j.value("passed", false);
        if (!passed) failed.push_back(level);
        char line[256];
        std::snprintf(line, sizeof line, "level %2d: %s  blocks %3d  stood %s", level,
                      passed ? "ok  " : "FAIL", j.value("blocks", 0),
                      j.value("stood", false) ? "yes" : "no ");
        out << line;
        // Verdicts made up for a failed check have no "won", so their line leaves out the bot's
        // columns.
        if (j.contains("won"))
            out << "  won " << (j.value("won", false) ? "yes" : "no ") << "  balls "
                << j.value("balls", 0) << "  fallen " << j.value("fallen", 0);
        if (j.contains("failures"))
            for (const auto& f : j["failures"]) out << "\n          " << f.get<std::string>();
        out << "\n";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char summary[64];
    std::snprintf(summary, sizeof summary, " (%.1f s)", seconds);
    if (failed.empty()) {
        out << "level check: all " << results.size() << " levels passed" << summary << "\n";
        return 0;
    }
    out << "level check: failed levels:";
    for (int level : failed) out << " " << level;
    out << summary << "\n";
    return 1;
}

}  // namespace game
