/*
 * Checks how routines, coroutines that belong to a behaviour, start, wait, resume and end.
 * Starting one runs it up to its first wait; after that the app resumes it in the phase its wait
 * belongs to, as the tests step frames. A routine ends by finishing, by throwing, by being
 * stopped, or when its owner is deactivated or destroyed. Fields of the behaviour record how far
 * it got.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"

using namespace engine;

namespace {
// A behaviour whose routine counts how far it got.
struct Host : Behaviour {
    int steps = 0;
    bool finished = false;
    RoutineHandle handle;
};

// The step count is 1 before the wait and 2 after it. The host is used again after the wait, so it
// must still exist whenever the routine resumes.
Routine WaitThenMark(Host* h, double seconds) {
    ++h->steps;
    co_await WaitSeconds(seconds);
    ++h->steps;
    h->finished = true;
}
}  // namespace

using Routines = EngineTest;

TEST_F(Routines, StartRunsAtOnceUpToTheFirstWait) {
    Host& h = app->CreateEntity("H").AddComponent<Host>();
    h.handle = h.StartRoutine(WaitThenMark(&h, 1.0));
    EXPECT_EQ(h.steps, 1);
    EXPECT_TRUE(h.handle.IsRunning());
}

TEST_F(Routines, SecondsAreGameSecondsAndStandStillAtTimeScaleZero) {
    Host& h = app->CreateEntity("H").AddComponent<Host>();
    h.handle = h.StartRoutine(WaitThenMark(&h, 1.0));
    app->RunFrames(30);  // half a second
    EXPECT_FALSE(h.finished);
    app->time().timeScale = 0.0f;
    uint64_t steps = app->time().fixedStepCount;
    app->RunFrames(600);
    EXPECT_FALSE(h.finished) << "game time stands still at time scale 0";
    EXPECT_EQ(app->time().fixedStepCount, steps) << "no physics step at time scale 0";
    // Real time keeps running: 30 and 600 frames of 1/60 s make 10.5 s.
    EXPECT_GT(app->time().realTime, 10.0);
    app->time().timeScale = 1.0f;
    // Half of the second is still to wait, about 30 frames; a limit of 40 leaves room for
    // rounding.
    EXPECT_TRUE(app->RunUntil([&] { return h.finished; }, 40));
    EXPECT_FALSE(h.handle.IsRunning());
}

TEST_F(Routines, EachWaitResumesInItsPhase) {
    struct Probe : Behaviour {
        std::vector<std::string> log;
        uint64_t frameAtStart = 0;
        Routine Run() {
            frameAtStart = time().frameCount;
            co_await WaitForNextFrame();
            // Logs the distance in frames, so the result does not depend on the frame in which the
            // routine began.
            log.push_back("next:" + std::to_string(time().frameCount - frameAtStart));
            co_await WaitForPhysicsStep();
            log.push_back(time().inPhysicsStep ? "physics:in-step" : "physics:outside");
            co_await WaitForEndOfFrame();
            log.push_back("end");
        }
        void OnFirstFrame() override { StartRoutine(Run()); }
    };
    Probe& p = app->CreateEntity("P").AddComponent<Probe>();
    app->RunFrames(4);
    EXPECT_EQ(p.log, (std::vector<std::string>{"next:1", "physics:in-step", "end"}));
}

TEST_F(Routines, ConditionIsTestedOncePerFrame) {
    struct Probe : Behaviour {
        int tests = 0;
        bool open = false;
        bool passed = false;
        Routine Run() {
            // Capturing this lets the condition read the current value of open at each test, so
            // the change made between frames is seen.
            co_await WaitUntil([this] {
                ++tests;
                return open;
            });
            passed = true;
        }
    };
    Probe& p = app->CreateEntity("P").AddComponent<Probe>();
    p.StartRoutine(p.Run());
    app->RunFrames(5);
    // Five frames give five tests, so starting the routine does not add a test of its own.
    EXPECT_EQ(p.tests, 5);
    EXPECT_FALSE(p.passed);
    p.open = true;
    app->StepFrame();
    EXPECT_TRUE(p.passed);
    EXPECT_EQ(p.tests, 6);
}

TEST_F(Routines, StoppedRoutinesAndRoutinesOfGoneOwnersNeverResume) {
    Host& a = app->CreateEntity("A").AddComponent<Host>();
    Entity& be = app->CreateEntity("B");
    Host& b = be.AddComponent<Host>();
    Entity& ce = app->CreateEntity("C");
    Host& c = ce.AddComponent<Host>();
    // A wait of 0.1 s takes about 6 frames, so the 20 frames below would finish any routine still
    // alive.
    a.handle = a.StartRoutine(WaitThenMark(&a, 0.1));
    b.handle = b.StartRoutine(WaitThenMark(&b, 0.1));
    c.handle = c.StartRoutine(WaitThenMark(&c, 0.1));

    a.handle.Stop();
    be.SetActive(false);  // deactivation ends the routines of its behaviours
    app->Destroy(ce);
    EXPECT_FALSE(a.handle.IsRunning());
    EXPECT_FALSE(b.handle.IsRunning());
    // c can still be read here because a destroyed entity stays in memory until the end of the
    // frame; after the frames below it is not touched again.
    EXPECT_FALSE(c.handle.IsRunning());
    app->RunFrames(20);
    EXPECT_FALSE(a.finished);
    EXPECT_FALSE(b.finished);
    // Ended routines leave the count, whichever of the three ways ended them.
    EXPECT_EQ(app->routines().runningCount(), 0u);
    be.SetActive(true);
    app->RunFrames(20);
    EXPECT_FALSE(b.finished) << "a stopped routine does not come back with its entity";
}

TEST_F(Routines, ARoutineCanStopItselfAndAwaitAnother) {
    struct Probe : Behaviour {
        std::vector<std::string> log;
        RoutineHandle self;
        Routine Inner() {
            log.push_back("inner:start");
            co_await WaitForNextFrame();
            log.push_back("inner:end");
        }
        Routine Outer() {
            // Awaiting another routine holds this one back until the inner one has ended, its own
            // waits included.
            co_await Inner();
            log.push_back("outer:after-inner");
            co_await WaitForNextFrame();
            // Stopping from inside does not cut the routine off on the spot: it runs on to its
            // next wait and is not resumed from there.
            self.Stop();
            log.push_back("outer:runs-to-its-next-wait");
            co_await WaitForNextFrame();
            log.push_back("outer:never");
        }
    };
    Probe& p = app->CreateEntity("P").AddComponent<Probe>();
    // The handle is stored only after the routine has run to its first wait. That is early enough,
    // since Outer uses it after a later wait.
    p.self = p.StartRoutine(p.Outer());
    app->RunFrames(5);
    EXPECT_EQ(p.log, (std::vector<std::string>{"inner:start", "inner:end", "outer:after-inner",
                                               "outer:runs-to-its-next-wait"}));
    EXPECT_FALSE(p.self.IsRunning());
}

TEST_F(Routines, OutsideCompletionAndErrors) {
    struct Probe : Behaviour {
        std::shared_ptr<Completion> job = std::make_shared<Completion>();
        bool resumed = false;
        Routine Wait() {
            co_await WaitFor(job);
            resumed = true;
        }
        Routine Fail() {
            co_await WaitForNextFrame();
            throw std::runtime_error("network gone");
        }
    };
    Probe& p = app->CreateEntity("P").AddComponent<Probe>();
    p.StartRoutine(p.Wait());
    RoutineHandle failing = p.StartRoutine(p.Fail());
    app->RunFrames(3);
    EXPECT_FALSE(p.resumed);
    // The exception ends only the routine that threw it; the one waiting for the job is still
    // there to resume once the job completes.
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "network gone"));
    p.job->Complete();
    app->StepFrame();
    EXPECT_TRUE(p.resumed);
}

TEST_F(Routines, InactiveBehavioursCannotStartRoutines) {
    Entity& e = app->CreateEntity("Off");
    Host& h = e.AddComponent<Host>();
    e.SetActive(false);
    // A handle comes back even though nothing was started, and it reports that nothing is running.
    RoutineHandle handle = h.StartRoutine(WaitThenMark(&h, 0.1));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "was not started"));
}
