#include "game/devtools/LevelCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/devtools/LevelBot.h"
#include "game/levels/StabilityCheck.h"

namespace game {

namespace {

struct Child {
    int level;
    pid_t pid;
    int readFd;
    std::string output;
};

std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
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

int LevelCheck::Run(std::ostream& out, const std::string& dataDir, int first, int last,
                    const LevelBot::SceneList& registerScenes) {
    const auto started = std::chrono::steady_clock::now();
    std::filesystem::path base = dataDir.empty() ? std::filesystem::temp_directory_path() /
                                                       ("topple-check-" + std::to_string(getpid()))
                                                 : std::filesystem::path(dataDir);
    const unsigned parallel = std::max(1u, std::thread::hardware_concurrency());
    std::map<int, nlohmann::json> results;
    std::vector<Child> running;
    out.flush();
    std::fflush(nullptr);

    auto reap = [&](Child& c) {
        c.output = ReadAll(c.readFd);
        close(c.readFd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        nlohmann::json j = nlohmann::json::parse(c.output, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            j = nlohmann::json::object();
            j["level"] = c.level;
            j["passed"] = false;
            j["failures"] = {"the check of this level ended without a result (status " +
                             std::to_string(status) + ")"};
        }
        results[c.level] = j;
    };

    for (int level = first; level <= last; ++level) {
        while (running.size() >= parallel) {
            reap(running.front());
            running.erase(running.begin());
        }
        int fds[2];
        if (pipe(fds) != 0) {
            engine::Log::Error("Level check: no pipe for level " + std::to_string(level));
            continue;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            engine::Log::SetEcho(false);
            std::string text;
            try {
                text = CheckOne(level, (base / ("level" + std::to_string(level))).string(),
                                registerScenes)
                           .dump();
            } catch (const std::exception& e) {
                nlohmann::json j{{"level", level}, {"passed", false}};
                j["failures"] = {std::string("the check threw: ") + e.what()};
                text = j.dump();
            }
            for (size_t done = 0; done < text.size();) {
                ssize_t n = write(fds[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            engine::Log::Error("Level check: cannot start a process for level " +
                               std::to_string(level));
            results[level] = {{"level", level}, {"passed", false}, {"failures", {"no process"}}};
            continue;
        }
        running.push_back({level, pid, fds[0], {}});
    }
    for (Child& c : running) reap(c);
    if (dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }

    std::vector<int> failed;
    for (auto& [level, j] : results) {
        const bool passed = j.value("passed", false);
        if (!passed) failed.push_back(level);
        char line[256];
        std::snprintf(line, sizeof line, "level %2d: %s  blocks %3d  stood %s", level,
                      passed ? "ok  " : "FAIL", j.value("blocks", 0),
                      j.value("stood", false) ? "yes" : "no ");
        out << line;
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
