// The first headless frame of the game, as a run starts it: the app made with its platform
// systems and the game's scenes, the start scene loaded, one frame stepped. Each measurement is
// a fresh process (what a process builds once, such as the GUI's fonts, counts every time); the
// median of the processes is reported: milliseconds of wall time (on a slow disk mostly the
// settings file's first writes reaching it), milliseconds of the process's CPU time and its peak
// resident memory. One more process under callgrind counts the frame's instructions, which a
// busy machine cannot change.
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
#include "support/Instructions.h"
#include "support/Median.h"
#include "support/ProcessUsage.h"

namespace {

constexpr int kProcesses = 7;

// In the measured process: prints the wall and CPU milliseconds of its first frame and its peak
// resident megabytes; under callgrind, the frame's instructions as a report line.
int MeasureOnce() {
    engine::Log::SetEcho(false);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("topple-bench-app-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    namespace instructions = bench::support::instructions;
    if (instructions::Counting()) instructions::Begin();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::support::ProcessCpuSeconds();
    double ms = 0.0, cpuMs = 0.0;
    uint64_t counted = 0;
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
        cpuMs = (bench::support::ProcessCpuSeconds() - cpuStart) * 1000.0;
        if (instructions::Counting()) counted = instructions::End("first-frame");
    }
    std::filesystem::remove_all(dir);
    if (instructions::Counting()) {
        if (counted == 0) {
            std::printf("bench: the first headless frame's instructions could not be read\n");
            return 1;
        }
        std::printf("report: app headless-first-frame-instructions %.1fM\n", double(counted) / 1e6);
        return 0;
    }
    std::printf("%.3f %.3f %.2f\n", ms, cpuMs, bench::support::PeakResidentMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::support::Arguments args(argc, argv);
    if (args.Has("--once")) return MeasureOnce();
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<double> ms, cpuMs, peakMb;
    for (int i = 0; i < kProcesses; ++i) {
        engine::ChildProcess::Options options;
        options.out = engine::ChildProcess::Output::Capture();
        options.err = engine::ChildProcess::Output::Discard();
        engine::ChildProcess child = engine::ChildProcess::Start({self, "--once"}, options);
        double wall = 0.0, cpu = 0.0, peak = 0.0;
        if (!child.started() || child.Wait() != 0 ||
            std::sscanf(child.out().c_str(), "%lf %lf %lf", &wall, &cpu, &peak) != 3) {
            std::printf("bench: the first headless frame could not be measured\n");
            return 1;
        }
        ms.push_back(wall);
        cpuMs.push_back(cpu);
        peakMb.push_back(peak);
    }
    std::printf("report: app headless-first-frame-ms %.1f\n", bench::support::Median(ms));
    std::printf("report: app headless-first-frame-cpu-ms %.1f\n", bench::support::Median(cpuMs));
    std::printf("memory: app headless-first-frame-peak-rss-mb %.1f\n",
                bench::support::Median(peakMb));
    if (args.Has("--no-instructions")) return 0;
    return bench::support::instructions::RunUnderCallgrind(self, {"--once"}) ? 0 : 1;
}
