// The level with the most blocks, played by the bot (five full-power shots) through the whole
// engine: scenes, behaviours, HUD, routines, input and physics. The baseline is a bare Bullet
// world built in this process with the same field, plinth, blocks (shapes, poses, masses,
// surface values) and the same five balls launched at the same physics steps with the same
// position and velocity, stepped as many times. Reported: the ratio of the two wall times, the
// process's peak resident memory after the engine run, and the engine run's simulated seconds
// per wall-clock second. The wall-clock ratios are the median of rounds taken in turns; the same
// comparisons are also counted in instructions under callgrind, which a busy machine cannot
// sway. The benchmark's own watching of the run (its hook) is left out of the engine's figures.
//
// Then the cost curve: generated buildings of 200, 800 and 3200 blocks (towers of ten cubes on a
// square grid) played the same way, each against its bare Bullet replay, to show whether the
// engine's cost per block grows faster than Bullet's.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/AppServices.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/ContentFolder.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/core/AppName.h"
#include "game/core/Constants.h"
#include "game/devtools/LevelBot.h"
#include "game/levels/LevelFile.h"
#include "game/scenes/BuildList.h"
#include "support/Arguments.h"
#include "support/BareBulletWorld.h"
#include "support/Instructions.h"
#include "support/Median.h"
#include "support/ProcessUsage.h"

namespace {

using Clock = std::chrono::steady_clock;

struct BodyRecord {
    bool wedge = false;
    engine::Vec3 position, scale;
    engine::Quat rotation;
    float mass = 0.0f;  // 0: static
    float angularDrag = 0.0f;
};

struct Launch {
    uint64_t afterStep;
    engine::Vec3 position, velocity;
    float radius, mass;
};

namespace instructions = bench::support::instructions;

// Which part of a run is counted in instructions: all of it, or the play from the level's first
// frame on.
enum class Counted { Nothing, Whole, Play };

struct EngineRun {
    // Both without the time spent in the benchmark's own hook.
    double seconds = 0.0;
    double playSeconds = 0.0;   // from the level's first frame on: its building and start left out
    uint64_t instructions = 0;  // of the counted part, under callgrind
    double simSeconds = 0.0;
    uint64_t steps = 0;
    std::vector<BodyRecord> bodies;
    std::vector<Launch> launches;
    game::BotResult result;
};

int LevelWithMostBlocks() {
    int best = 1;
    size_t most = 0;
    for (int n = 1; n <= game::Constants::LEVEL_COUNT; ++n) {
        size_t blocks = game::LevelFile::Read(game::LevelFile::PathOf(n)).blocks.size();
        if (blocks > most) most = blocks, best = n;
    }
    return best;
}

EngineRun PlayThroughEngine(int level, const std::string& folder,
                            Counted counted = Counted::Nothing) {
    EngineRun run;
    bool recorded = false;
    Clock::time_point levelStart;
    double hookSeconds = 0.0, hookSecondsBeforePlay = 0.0;
    // Callgrind counts: the hook pauses its collection (which only works while it counts).
    bool counting = false;
    std::vector<engine::Ref<engine::Entity>> seen;  // balls in flight, already recorded
    auto watch = [&](engine::App& app) {
        if (!recorded && app.activeScene().name() == "Level" + std::to_string(level)) {
            recorded = true;
            hookSecondsBeforePlay = hookSeconds;
            levelStart = Clock::now();
            if (counted == Counted::Play) {
                instructions::Begin();
                counting = true;
            }
            for (const auto& e : app.activeScene().entities()) {
                const bool block = e->CompareTag("buildingelement");
                if (!block && e->name() != "Land" && e->name() != "Plinth") continue;
                BodyRecord b;
                b.wedge = e->GetComponent<engine::ConvexHullCollider>() != nullptr;
                b.position = e->transform().position();
                b.rotation = e->transform().rotation();
                b.scale = e->transform().lossyScale();
                if (auto* rb = e->GetComponent<engine::Rigidbody>()) {
                    b.mass = rb->mass();
                    b.angularDrag = rb->angularDrag();
                }
                run.bodies.push_back(b);
            }
        }
        // A ball back in the pool (inactive) may fly again.
        std::vector<engine::Entity*> active = app.FindAllWithTag("bombShot");
        std::erase_if(seen, [&](const engine::Ref<engine::Entity>& r) {
            return std::find(active.begin(), active.end(), r.get()) == active.end();
        });
        for (engine::Entity* ball : active) {
            auto* rb = ball->GetComponent<engine::Rigidbody>();
            if (!rb || glm::length(rb->velocity()) < 1.0f) continue;
            if (std::find(seen.begin(), seen.end(), engine::Ref<engine::Entity>(ball)) !=
                seen.end())
                continue;
            seen.emplace_back(ball);
            auto* sphere = ball->GetComponent<engine::SphereCollider>();
            float radius = sphere ? sphere->radius() * ball->transform().lossyScale().x : 0.5f;
            run.launches.push_back({app.time().fixedStepCount, ball->transform().position(),
                                    rb->velocity(), radius, rb->mass()});
        }
        run.steps = app.time().fixedStepCount;
        run.simSeconds = app.time().time;
    };
    auto hook = [&](engine::App& app) {
        const auto begin = Clock::now();
        const bool wasCounting = counting;
        if (wasCounting) instructions::Pause();
        watch(app);
        if (wasCounting) instructions::Resume();
        hookSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
    };
    if (counted == Counted::Whole) {
        instructions::Begin();
        counting = true;
    }
    const auto start = Clock::now();
    levelStart = start;
    run.result = game::LevelBot::Play(level, folder, nullptr, game::RegisterScenes, hook);
    const auto end = Clock::now();
    if (counted != Counted::Nothing) run.instructions = instructions::End("engine");
    run.seconds = std::chrono::duration<double>(end - start).count() - hookSeconds;
    run.playSeconds = std::chrono::duration<double>(end - levelStart).count() -
                      (hookSeconds - hookSecondsBeforePlay);
    return run;
}

struct BareRun {
    double seconds = 0.0;
    double playSeconds = 0.0;   // the steps alone, the world's building left out
    uint64_t instructions = 0;  // of the counted part, under callgrind
};

// The same bodies and launches, stepped by Bullet alone.
BareRun PlayInBareBullet(const EngineRun& run, Counted counted = Counted::Nothing) {
    const float step = 0.02f;
    if (counted == Counted::Whole) instructions::Begin();
    const auto start = Clock::now();
    bench::support::BareBulletWorld bare;
    btDiscreteDynamicsWorld& world = bare.world;
    auto& shapes = bare.shapes;
    auto& bodies = bare.bodies;
    const auto wedge = engine::PrimitiveMesh(engine::PrimitiveType::Wedge)->positions();

    auto add = [&](std::unique_ptr<btCollisionShape> shape, engine::Vec3 at, engine::Quat q,
                   float mass, float angularDrag) -> btRigidBody& {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z));
        info.m_friction = engine::tuning::kFriction;
        info.m_restitution = engine::tuning::kRestitution;
        auto body = std::make_unique<btRigidBody>(info);
        if (mass > 0) {
            body->setDamping(0.0f, engine::PhysicsBody::DampingFor(angularDrag, step));
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            btScalar thinnest = std::min({half.x(), half.y(), half.z()});
            body->setCcdMotionThreshold(thinnest);
            body->setCcdSweptSphereRadius(thinnest * 0.8f);
        }
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return *bodies.back();
    };
    for (const BodyRecord& b : run.bodies) {
        std::unique_ptr<btCollisionShape> shape;
        if (b.wedge) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (engine::Vec3 p : wedge)
                hull->addPoint(btVector3(p.x * b.scale.x, p.y * b.scale.y, p.z * b.scale.z), false);
            hull->recalcLocalAabb();
            hull->setMargin(engine::tuning::kHullMargin);
            shape = std::move(hull);
        } else {
            btVector3 half(b.scale.x * 0.5f, b.scale.y * 0.5f, b.scale.z * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            box->setMargin(std::min(btScalar(engine::tuning::kMargin),
                                    std::min({half.x(), half.y(), half.z()}) * 0.5f));
            shape = std::move(box);
        }
        add(std::move(shape), b.position, b.rotation, b.mass, b.angularDrag);
    }
    size_t next = 0;
    if (counted == Counted::Play) instructions::Begin();
    const auto play = Clock::now();
    for (uint64_t s = 0; s < run.steps; ++s) {
        while (next < run.launches.size() && run.launches[next].afterStep <= s) {
            const Launch& l = run.launches[next++];
            btRigidBody& ball = add(std::make_unique<btSphereShape>(l.radius), l.position,
                                    engine::Identity(), l.mass, 0.05f);
            ball.setLinearVelocity(btVector3(l.velocity.x, l.velocity.y, l.velocity.z));
        }
        world.stepSimulation(step, 0, step);
    }
    const auto end = Clock::now();
    const uint64_t counts = counted != Counted::Nothing ? instructions::End("bare") : 0;
    return {std::chrono::duration<double>(end - start).count(),
            std::chrono::duration<double>(end - play).count(), counts};
}

// A content folder beside the real one whose level 1 is `blocks` cubes in towers of ten on a
// grid, two metres apart; everything else is the real content.
std::filesystem::path GeneratedContent(const std::filesystem::path& real,
                                       const std::filesystem::path& folder, int blocks) {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder / "levels");
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "levels")
            fs::create_symlink(fs::absolute(entry.path()), folder / entry.path().filename());
    const int towers = blocks / 10;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(towers))));
    std::ofstream out(folder / "levels" / "level01.json");
    out << "{\"name\": \"Grid\", \"layout\": {\"angle\": 0, \"distance\": " << 14 + side * 2
        << ", \"height\": 6},\n \"blocks\": [";
    for (int t = 0; t < towers; ++t)
        for (int level = 0; level < 10; ++level)
            out << (t + level == 0 ? "" : ",\n") << "{\"kind\": \"cube\", \"material\": \"wood\", "
                << "\"position\": [" << (t % side) * 2 << ", " << level + 0.5 << ", "
                << (t / side) * 2 << "]}";
    out << "]}\n";
    return folder;
}

// The level with the most blocks: `runs` rounds of an engine run and a bare replay, taking turns
// which goes first so that a spell of a slower machine falls on both; the median round's ratio
// counts. The engine's runs are alike step for step (the bot plays from a fixed seed), so the
// first is the one replayed.
int MeasureLevel(int runs, const std::string& folder) {
    const int level = LevelWithMostBlocks();
    EngineRun first;
    std::vector<double> ratios, engines, bares;
    double rss = 0.0;
    for (int i = 0; i < runs; ++i) {
        double bare = 0.0;
        if (i > 0 && i % 2 == 0) bare = PlayInBareBullet(first).seconds;
        EngineRun run = PlayThroughEngine(level, folder + "/" + std::to_string(i));
        if (i == 0) {
            rss = bench::support::PeakResidentMb();  // before the bare world adds to the process
            first = run;
        }
        if (i == 0 || i % 2 == 1) bare = PlayInBareBullet(first).seconds;
        engines.push_back(run.seconds);
        bares.push_back(bare);
        ratios.push_back(run.seconds / bare);
    }
    std::filesystem::remove_all(folder);

    if (first.launches.size() != size_t(first.result.balls) || first.steps == 0) {
        std::printf("bench: level %d could not be measured (%zu launches seen, %d balls)\n", level,
                    first.launches.size(), first.result.balls);
        return 1;
    }
    using bench::support::Median;
    std::printf(
        "level %d: %zu bodies, %d balls, %llu physics steps, engine %.3f s, bare %.3f s "
        "(medians of %d)\n",
        level, first.bodies.size(), first.result.balls,
        static_cast<unsigned long long>(first.steps), Median(engines), Median(bares), runs);
    std::printf("ratio: level engine-vs-bare-bullet %.3f (target 1.10)\n", Median(ratios));
    std::printf("memory: level peak-rss-mb %.1f (target 50)\n", rss);
    std::printf("report: level real-time-factor %.1f\n", first.simSeconds / Median(engines));
    return 0;
}

// Under callgrind: the instructions of one engine run and of its bare replay, the parts the
// wall-clock ratio `label` compares (the whole runs, or the play alone).
int CountInstructions(int level, Counted counted, const std::string& label, double target,
                      const std::string& folder) {
    EngineRun run = PlayThroughEngine(level, folder + "/counted", counted);
    std::filesystem::remove_all(folder);
    const BareRun bare = PlayInBareBullet(run, counted);
    if (run.instructions == 0 || bare.instructions == 0 || run.steps == 0) {
        std::printf("bench: %s could not be counted\n", label.c_str());
        return 1;
    }
    std::printf("%s: engine %.3f G instructions, bare %.3f G\n", label.c_str(),
                double(run.instructions) * 1e-9, double(bare.instructions) * 1e-9);
    std::printf("ratio: %s-instructions %.3f (target %.2f)\n", label.c_str(),
                double(run.instructions) / double(bare.instructions), target);
    return 0;
}

// The generated grid of `blocks` blocks, played from `content` (a folder GeneratedContent made):
// the cost per simulated second, the stepping of the level without the engine's start, menus and
// scene building or the bare world's building.
int MeasureGrid(int blocks, int runs, const std::filesystem::path& content,
                const std::string& folder) {
    const std::string variable =
        engine::AppServices::EnvironmentName(game::kAppName, "CONTENT_DIR");
    setenv(variable.c_str(), content.c_str(), 1);
    // Rounds in turns as for the level, the median round counting.
    EngineRun run;
    std::vector<double> ratios, engines, bares, wholeEngines, wholeBares;
    for (int i = 0; i < runs; ++i) {
        BareRun replay;
        if (i > 0 && i % 2 == 0) replay = PlayInBareBullet(run);
        EngineRun one = PlayThroughEngine(1, folder + "/grid" + std::to_string(i));
        if (i == 0) run = one;
        if (i == 0 || i % 2 == 1) replay = PlayInBareBullet(run);
        engines.push_back(one.playSeconds);
        bares.push_back(replay.playSeconds);
        wholeEngines.push_back(one.seconds);
        wholeBares.push_back(replay.seconds);
        ratios.push_back(one.playSeconds / replay.playSeconds);
    }
    unsetenv(variable.c_str());
    std::filesystem::remove_all(folder);
    if (run.launches.size() != size_t(run.result.balls) || run.steps == 0) {
        std::printf("bench: the %d-block grid could not be measured\n", blocks);
        return 1;
    }
    using bench::support::Median;
    std::printf(
        "grid of %d blocks: %zu bodies, %d balls, %llu physics steps; whole run engine %.3f s, "
        "bare %.3f s; playing engine %.3f s, bare %.3f s (medians of %d)\n",
        blocks, run.bodies.size(), run.result.balls, static_cast<unsigned long long>(run.steps),
        Median(wholeEngines), Median(wholeBares), Median(engines), Median(bares), runs);
    if (blocks >= 800)
        std::printf("ratio: level engine-vs-bare-bullet-%d %.3f (target 1.15)\n", blocks,
                    Median(ratios));
    if (blocks == 3200)
        std::printf("report: level real-time-factor-3200 %.1f\n",
                    run.simSeconds / Median(wholeEngines));
    return 0;
}

}  // namespace

// `bench_level --grid N` plays only the N-block grid, `--grid none` only the level, and `--runs N`
// sets how many rounds of each comparison are taken (1 for a profiler). Unless told, five rounds
// each, but one of the largest grid, which takes half a minute a run. Then, unless
// `--no-instructions`, the level and the 800-block grid are counted in instructions by the same
// program under callgrind (`--instructions`, with `--grid 800` for the grid).
int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    const bench::support::Arguments args(argc, argv);
    // "--grid none" plays the level alone.
    const bool noGrid = args.Text("--grid") == "none";
    // With "--grid none" no grid size is read (an option no one gives stands in for it).
    const std::optional<int> grid = args.Int(noGrid ? "--no-such-option" : "--grid");
    const std::optional<int> runsAsked = args.Int("--runs");
    auto runsOf = [&](int fallback) { return runsAsked ? std::max(1, *runsAsked) : fallback; };
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("topple-bench-level-" + std::to_string(getpid())))
                                   .string();
    std::filesystem::remove_all(folder);
    const std::filesystem::path real = engine::ContentFolder::Path(game::kAppName);
    const std::filesystem::path generated =
        std::filesystem::temp_directory_path() / ("topple-bench-grid-" + std::to_string(getpid()));

    if (args.Has("--instructions")) {
        if (!instructions::Counting()) {
            std::printf("bench: --instructions counts only under callgrind\n");
            return 1;
        }
        if (!grid)
            return CountInstructions(LevelWithMostBlocks(), Counted::Whole,
                                     "level engine-vs-bare-bullet", 1.10, folder);
        const std::string variable =
            engine::AppServices::EnvironmentName(game::kAppName, "CONTENT_DIR");
        setenv(variable.c_str(), GeneratedContent(real, generated, *grid).c_str(), 1);
        int status = CountInstructions(1, Counted::Play,
                                       "grid" + std::to_string(*grid) + " engine-vs-bare-bullet",
                                       1.05, folder);
        std::filesystem::remove_all(generated);
        return status;
    }

    int status = grid ? 0 : MeasureLevel(runsOf(5), folder);
    if (status != 0) return status;
    std::vector<int> grids = {200, 800, 3200};
    if (noGrid)
        grids.clear();
    else if (grid)
        grids = {*grid};
    for (int blocks : grids)
        status |= MeasureGrid(blocks, runsOf(blocks >= 3200 ? 1 : 5),
                              GeneratedContent(real, generated, blocks), folder);
    std::filesystem::remove_all(generated);
    if (!grid && !noGrid && !args.Has("--no-instructions")) {
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        if (!instructions::RunUnderCallgrind(self, {"--instructions"})) status = 1;
        if (!instructions::RunUnderCallgrind(self, {"--instructions", "--grid", "800"})) status = 1;
    }
    return status;
}
