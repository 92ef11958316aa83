// The level with the most blocks, played by the bot (five full-power shots) through the whole
// engine: scenes, behaviours, HUD, routines, input and physics. The baseline is a bare Bullet
// world built in this process with the same field, plinth, blocks and balls: each body as the
// engine's world held it just before the level's first step (shape, pose, motion, mass, surface
// and damping values), each ball as it stood before its first step, taken out again before the
// step the engine's world lost it, stepped as many times, so that both worlds take the same
// steps. Reported: the ratio of the two wall times, the process's peak resident memory after an
// engine run alone, and the engine run's simulated seconds per wall-clock second. The bare
// replay takes its steps in turns with the engine's frames (after each frame, the steps the
// engine's world took in it), so that a slower spell of the machine falls on both; the
// wall-clock ratios are the median of such runs. The same comparisons are also counted in
// instructions under callgrind, which a busy machine cannot sway. The engine's figures are its
// start and its frames: the benchmark's own watching of the run and what the bot does between
// frames (its looking and aiming stand for a player's eyes and hands) are left out.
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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/AppServices.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/ContentFolder.h"
#include "game/core/AppName.h"
#include "game/core/Constants.h"
#include "game/devtools/LevelBot.h"
#include "game/levels/LevelFile.h"
#include "game/scenes/BuildList.h"
#include "play/BareReplay.h"
#include "play/Recording.h"
#include "support/Arguments.h"
#include "support/Instructions.h"
#include "support/Median.h"
#include "support/ProcessUsage.h"

namespace {

using namespace bench::play;
using Clock = std::chrono::steady_clock;

namespace instructions = bench::support::instructions;

struct EngineRun : Recording {
    // The engine's time: its start and its frames.
    double seconds = 0.0;
    // Its frames from the level's first step on (the level's building and start left out).
    double playSeconds = 0.0;
    uint64_t instructions = 0;  // of the counted part, under callgrind
    double simSeconds = 0.0;
    game::BotResult result;
    // The bare replay taken in turns with the run's frames, when one was asked for.
    std::optional<BareRun> alongside;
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

// The body's motion and forces alone, into a record of it.
void Motion(const btRigidBody& o, BodyRecord& b) {
    b.pose = o.getWorldTransform();
    b.velocity = o.getLinearVelocity();
    b.angularVelocity = o.getAngularVelocity();
    b.gravity = o.getGravity();
    b.force = o.getTotalForce();
    b.torque = o.getTotalTorque();
    b.activation = o.getActivationState();
    b.deactivationTime = o.getDeactivationTime();
}

// The body's record; false when its shape is of a kind the bare world does not copy.
bool Record(const btRigidBody& o, BodyRecord& b) {
    const btCollisionShape* shape = o.getCollisionShape();
    b.shape = shape->getShapeType();
    b.scaling = shape->getLocalScaling();
    b.margin = shape->getMargin();
    if (b.shape == BOX_SHAPE_PROXYTYPE || b.shape == SPHERE_SHAPE_PROXYTYPE) {
        b.dimensions =
            static_cast<const btConvexInternalShape*>(shape)->getImplicitShapeDimensions();
    } else if (b.shape == CONVEX_HULL_SHAPE_PROXYTYPE) {
        const auto* hull = static_cast<const btConvexHullShape*>(shape);
        b.points.assign(hull->getUnscaledPoints(),
                        hull->getUnscaledPoints() + hull->getNumPoints());
    } else {
        return false;
    }
    if (const btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        b.group = proxy->m_collisionFilterGroup;
        b.mask = proxy->m_collisionFilterMask;
    }
    b.collisionFlags = o.getCollisionFlags();
    b.flags = o.getFlags();
    b.mass = o.getInvMass() > 0 ? 1.0f / o.getInvMass() : 0.0f;
    b.linearDamping = o.getLinearDamping();
    b.angularDamping = o.getAngularDamping();
    b.friction = o.getFriction();
    b.restitution = o.getRestitution();
    b.ccdThreshold = o.getCcdMotionThreshold();
    b.ccdRadius = o.getCcdSweptSphereRadius();
    Motion(o, b);
    return true;
}

// Called by Bullet before and after each of its steps, through the world's user pointer.
struct StepWatch {
    std::function<void(btDynamicsWorld&)> before, after;
};
void CallBeforeStep(btDynamicsWorld* world, btScalar) {
    static_cast<StepWatch*>(world->getWorldUserInfo())->before(*world);
}
void CallAfterStep(btDynamicsWorld* world, btScalar) {
    static_cast<StepWatch*>(world->getWorldUserInfo())->after(*world);
}

// Whether a run's bare replay is taken afterwards by the caller, or in turns with the run's
// frames: once the engine's world has taken a turn's steps, the replay takes the same, so that a
// slower spell of the machine falls on both alike.
enum class Replay { Afterwards, InTurns };
// The steps of a turn: a second of play, short beside a slower spell of the machine, long
// enough that the two worlds taking turns in the caches costs neither of them much.
constexpr uint64_t kTurnSteps = 50;

EngineRun PlayThroughEngine(int level, const std::string& folder,
                            Counted counted = Counted::Nothing,
                            Replay replay = Replay::Afterwards) {
    EngineRun run;
    std::unique_ptr<BareReplay> inTurns;
    const std::string levelScene = "Level" + std::to_string(level);
    bool recorded = false;
    // The engine's time: the run's start, then its frames, without the benchmark's own watching
    // or what the bot does between frames; the app's end (after the last frame) is left out, as
    // the bare world's is.
    double engineSeconds = 0.0, beforePlay = 0.0;
    Clock::time_point since;
    bool timing = false;
    auto stop = [&] {
        if (timing) engineSeconds += std::chrono::duration<double>(Clock::now() - since).count();
        timing = false;
    };
    auto go = [&] {
        if (!timing) since = Clock::now();
        timing = true;
    };
    // Under callgrind the same parts are counted: counting once Begin() was called, collecting
    // while not paused.
    bool counting = false, collecting = false;
    auto pause = [&] {
        if (counting && collecting) instructions::Pause(), collecting = false;
    };
    auto resume = [&] {
        if (counting && !collecting) instructions::Resume(), collecting = true;
    };
    auto begin = [&] {
        instructions::Begin();
        counting = collecting = true;
    };
    // The benchmark's own work inside a step, left out of both.
    auto own = [&](auto&& work) {
        stop();
        pause();
        work();
        go();
        resume();
    };

    // Before each step of the engine's world: the level's bodies just before its first step, in
    // the world's order; then the balls, which join the world after all of them, are moved by
    // game code between steps and leave it again (a ball marks its launch in its user index).
    int firstBall = 0;
    StepWatch steps;
    auto balls = [&](btDynamicsWorld& world, auto&& each) {
        for (int i = firstBall; i < world.getNumCollisionObjects(); ++i) {
            auto* o = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
            if (o->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
                o->getInvMass() == 0)
                run.unfollowed = true;
            else
                each(*o);
        }
    };
    steps.after = [&](btDynamicsWorld& world) {
        if (!recorded) return;
        own([&] {
            balls(world, [&](const btRigidBody& o) {
                Motion(o, run.launches[o.getUserIndex2()].afterLastStep);
            });
        });
    };
    // The balls that joined, moved or left since the last step.
    auto followBalls = [&](btDynamicsWorld& world, uint64_t step) {
        if (world.getNumCollisionObjects() < firstBall) run.unfollowed = true;
        std::vector<bool> present(run.launches.size(), false);
        balls(world, [&](btRigidBody& o) {
            if (o.getUserIndex2() < 0) {
                o.setUserIndex2(static_cast<int>(run.launches.size()));
                Launch l;
                l.firstStep = step;
                if (!Record(o, l.body)) run.unfollowed = true;
                l.afterLastStep = l.beforeLastStep = l.body;
                l.pushedBeforeStep.emplace_back(step, l.body);
                run.launches.push_back(l);
                present.push_back(true);
                return;
            }
            Launch& l = run.launches[o.getUserIndex2()];
            present[o.getUserIndex2()] = true;
            BodyRecord now = l.body;
            Motion(o, now);
            if (!now.MovesAs(l.afterLastStep)) l.movedBeforeStep.emplace_back(step, now);
            if (!now.PushedAs(l.beforeLastStep)) l.pushedBeforeStep.emplace_back(step, now);
            l.beforeLastStep = now;
        });
        for (size_t i = 0; i < run.launches.size(); ++i)
            if (!present[i] && run.launches[i].goneBeforeStep == UINT64_MAX)
                run.launches[i].goneBeforeStep = step;
    };
    auto recordBodies = [&](btDynamicsWorld& world, uint64_t step) {
        recorded = true;
        run.startStep = step;
        firstBall = world.getNumCollisionObjects();
        run.bodies.resize(firstBall);
        for (int i = 0; i < firstBall; ++i)
            if (!Record(*btRigidBody::upcast(world.getCollisionObjectArray()[i]), run.bodies[i]))
                run.unfollowed = true;
        beforePlay = engineSeconds;
    };
    steps.before = [&](btDynamicsWorld& world) {
        const uint64_t step = engine::App::Current().time().fixedStepCount - 1;
        if (recorded) {
            own([&] { followBalls(world, step); });
            return;
        }
        if (engine::App::Current().activeScene().name() != levelScene) return;
        own([&] { recordBodies(world, step); });
        if (counted == Counted::Play) begin();
    };

    bool watching = false;
    auto watch = [&](engine::App& app) {
        if (!watching) {
            watching = true;
            if (app.activeScene().name() == levelScene)
                std::printf("bench: the level began before its bodies could be recorded\n");
            btDiscreteDynamicsWorld& world = app.GetSystem<engine::PhysicsWorld>()->native();
            world.setInternalTickCallback(CallBeforeStep, &steps, true);
            world.setInternalTickCallback(CallAfterStep, &steps, false);
        }
        run.steps = app.time().fixedStepCount;
        run.simSeconds = app.time().time;
        if (!recorded || run.unfollowed) return;
        const btCollisionObjectArray& objects =
            app.GetSystem<engine::PhysicsWorld>()->native().getCollisionObjectArray();
        run.finalPlaces.resize(run.bodies.size());
        for (size_t i = 0; i < run.bodies.size(); ++i)
            run.finalPlaces[i] = objects[i]->getWorldTransform().getOrigin();
    };
    game::LevelBot::FrameHooks hooks;
    hooks.after = [&](engine::App& app) {
        stop();
        pause();
        watch(app);
        if (replay != Replay::InTurns || !recorded) return;
        if (!inTurns) inTurns = std::make_unique<BareReplay>(run);
        if (run.steps >= inTurns->nextStep() + kTurnSteps) inTurns->StepTo(run.steps);
    };
    hooks.before = [&](engine::App&) {
        go();
        resume();
    };
    if (counted == Counted::Whole) begin();
    go();
    run.result = game::LevelBot::Play(level, folder, nullptr, game::RegisterScenes, hooks);
    stop();
    resume();
    if (counted != Counted::Nothing) run.instructions = instructions::End("engine");
    run.seconds = engineSeconds;
    run.playSeconds = engineSeconds - beforePlay;
    if (inTurns) run.alongside = inTurns->Finish();
    return run;
}

// A note for the figures: whether the replay took the same steps as the engine's world.
std::string ReplayNote(const BareRun& bare) {
    if (bare.drift < 0) return "the replay could not follow the engine's world";
    if (bare.drift == 0) return "the replay ends with every body where the engine's did";
    char note[100];
    std::snprintf(note, sizeof note, "the replay ends with a body %.3g m from the engine's",
                  bare.drift);
    return note;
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

// The level with the most blocks: a first run alone for the process's peak memory, then `runs`
// runs each with its bare replay taken in turns with its frames; the median run's ratio counts.
int MeasureLevel(int runs, const std::string& folder) {
    const int level = LevelWithMostBlocks();
    const EngineRun first = PlayThroughEngine(level, folder + "/alone");
    const double rss = bench::support::PeakResidentMb();  // before a bare world adds to it
    std::vector<double> ratios, engines, bares;
    std::optional<BareRun> firstReplay;
    for (int i = 0; i < runs; ++i) {
        EngineRun run = PlayThroughEngine(level, folder + "/" + std::to_string(i), Counted::Nothing,
                                          Replay::InTurns);
        if (!run.alongside || run.steps != first.steps) {
            std::printf("bench: level %d did not play alike twice (%llu and %llu steps)\n", level,
                        static_cast<unsigned long long>(first.steps),
                        static_cast<unsigned long long>(run.steps));
            return 1;
        }
        if (!firstReplay) firstReplay = run.alongside;
        engines.push_back(run.seconds);
        bares.push_back(run.alongside->seconds);
        ratios.push_back(run.seconds / run.alongside->seconds);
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
        "(medians of %d, taken in turns of %d steps); %s\n",
        level, first.bodies.size(), first.result.balls,
        static_cast<unsigned long long>(first.steps), Median(engines), Median(bares), runs,
        int(kTurnSteps), ReplayNote(*firstReplay).c_str());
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
    std::printf("%s: engine %.3f G instructions, bare %.3f G; %s\n", label.c_str(),
                double(run.instructions) * 1e-9, double(bare.instructions) * 1e-9,
                ReplayNote(bare).c_str());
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
    // Each run with its bare replay in turns, as for the level; the median run counting.
    std::optional<EngineRun> first;
    std::vector<double> ratios, engines, bares, wholeEngines, wholeBares;
    for (int i = 0; i < runs; ++i) {
        EngineRun run = PlayThroughEngine(1, folder + "/grid" + std::to_string(i), Counted::Nothing,
                                          Replay::InTurns);
        if (!run.alongside) break;
        engines.push_back(run.playSeconds);
        bares.push_back(run.alongside->playSeconds);
        wholeEngines.push_back(run.seconds);
        wholeBares.push_back(run.alongside->seconds);
        ratios.push_back(run.playSeconds / run.alongside->playSeconds);
        if (!first) first = std::move(run);
    }
    unsetenv(variable.c_str());
    std::filesystem::remove_all(folder);
    if (!first || first->launches.size() != size_t(first->result.balls) || first->steps == 0) {
        std::printf("bench: the %d-block grid could not be measured\n", blocks);
        return 1;
    }
    using bench::support::Median;
    std::printf(
        "grid of %d blocks: %zu bodies, %d balls, %llu physics steps; whole run engine %.3f s, "
        "bare %.3f s; playing engine %.3f s, bare %.3f s (medians of %d, taken in turns of %d "
        "steps); %s\n",
        blocks, first->bodies.size(), first->result.balls,
        static_cast<unsigned long long>(first->steps), Median(wholeEngines), Median(wholeBares),
        Median(engines), Median(bares), runs, int(kTurnSteps),
        ReplayNote(*first->alongside).c_str());
    if (blocks >= 800)
        std::printf("ratio: level engine-vs-bare-bullet-%d %.3f (target 1.15)\n", blocks,
                    Median(ratios));
    if (blocks == 3200)
        std::printf("report: level real-time-factor-3200 %.1f\n",
                    first->simSeconds / Median(wholeEngines));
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
