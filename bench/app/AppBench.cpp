// The first headless frame of the game, as a run starts it: the app made with its platform
// systems and the game's scenes, the start scene loaded, one frame stepped. Each measurement is
// a fresh process (what a process builds once, such as the GUI's fonts, counts every time); the
// median of the processes is reported, in milliseconds of wall time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/ChildProcess.h"
#include "engine/core/Log.h"
#include "engine/setup/PlatformSetup.h"
#include "game/core/AppName.h"
#include "game/scenes/BuildList.h"
#include "support/Arguments.h"
#include "support/Median.h"

namespace {

constexpr int kProcesses = 7;

// In the measured process: prints the milliseconds of its first frame.
int MeasureOnce() {
    engine::Log::SetEcho(false);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("topple-bench-app-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const auto start = std::chrono::steady_clock::now();
    double ms = 0.0;
    {
        engine::AppConfig config;
        config.name = game::kAppName;
        config.dataDir = dir.string();
        config.seed = 0u;
        engine::App app(config);
        engine::AddPlatform(app);
        game::RegisterScenes(app);
        app.LoadScene(0);
        app.StepFrame();
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
    }
    std::filesystem::remove_all(dir);
    std::printf("%.3f\n", ms);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::support::Arguments(argc, argv).Has("--once")) return MeasureOnce();
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<double> ms;
    for (int i = 0; i < kProcesses; ++i) {
        engine::ChildProcess::Options options;
        options.out = engine::ChildProcess::Output::Capture();
        options.err = engine::ChildProcess::Output::Discard();
        engine::ChildProcess child = engine::ChildProcess::Start({self, "--once"}, options);
        if (!child.started() || child.Wait() != 0) {
            std::printf("bench: the first headless frame could not be measured\n");
            return 1;
        }
        ms.push_back(std::strtod(child.out().c_str(), nullptr));
    }
    std::printf("report: app headless-first-frame-ms %.1f\n", bench::support::Median(ms));
    return 0;
}
