// The frame loop's own cost: 10,000 behaviours with an empty per-frame step, and 1,000 routines
// waiting on seconds, each against a plain loop of 10,000 virtual calls.
#include <filesystem>
#include <memory>
#include <vector>

#include "PlainObjects.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/Ratio.h"

namespace {
// Shared by the plain loop and the behaviours, so their ratio compares equal numbers of calls.
constexpr int kCount = 10000;

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(MakePlain());
    for (auto _ : state) {
        for (auto& o : objects) o->Step();
        // Makes the compiler assume memory was read and written, so it cannot drop or merge the
        // passes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop);

// The empty override leaves only the engine's cost of reaching it.
struct EmptyStep : engine::Behaviour {
    void OnFrame() override {}
};

// Adds no platform systems or scenes, so a frame holds little beyond what each benchmark creates.
std::unique_ptr<engine::App> NewApp() {
    engine::Log::SetEcho(false);
    engine::AppConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "topple-bench").string();
    config.seed = 1;
    return std::make_unique<engine::App>(config);
}

void BM_BehaviourFrame(benchmark::State& state) {
    auto app = NewApp();
    for (int i = 0; i < kCount; ++i) app->CreateEntity("B").AddComponent<EmptyStep>();
    // An untimed first frame keeps one-off start work out of the measurement.
    app->StepFrame();
    for (auto _ : state) app->StepFrame();
}
BENCHMARK(BM_BehaviourFrame);

struct Sleeper : engine::Behaviour {
    // 1e9 seconds is over 31 years of game time, so no routine wakes while frames are timed.
    engine::Routine Sleep() { co_await engine::WaitSeconds(1e9); }
};

void BM_WaitingRoutinesFrame(benchmark::State& state) {
    auto app = NewApp();
    for (int i = 0; i < 1000; ++i) {
        auto& s = app->CreateEntity("R").AddComponent<Sleeper>();
        s.StartRoutine(s.Sleep());
    }
    app->StepFrame();
    for (auto _ : state) app->StepFrame();
}
BENCHMARK(BM_WaitingRoutinesFrame);
}  // namespace

// The last number of each entry is its target ratio. 2.0 allows two plain virtual calls per
// behaviour; 5 allows the time of 50,000 calls for 1,000 routines, or 50 per waiting routine.
int main(int argc, char** argv) {
    return bench::support::RunAndCompare(argc, argv,
                                         {{"engine behaviours-frame-vs-virtual-loop",
                                           "BM_BehaviourFrame", "BM_PlainVirtualLoop", 2.0},
                                          {"engine waiting-routines-frame-vs-virtual-loop",
                                           "BM_WaitingRoutinesFrame", "BM_PlainVirtualLoop", 5}});
}
