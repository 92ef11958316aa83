/*
 * Drives the app frame by frame and reads a shared journal to fix which steps run, in what order
 * and how often. The tests go from creation through activation changes, errors and quitting to the
 * order of all phases within one frame. Creation steps run at once for an entity made directly on
 * an active app, but wait for the builder when a scene is being built. The last tests cover
 * systems, which belong to the app and not to an entity.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "Recorder.h"

using namespace engine;
using tests::support::CountOf;
using tests::support::IndexOf;
using tests::support::NewJournal;
using tests::support::Recorder;

using Lifecycle = EngineTest;

TEST_F(Lifecycle, StepsRunInOrderAndFirstFrameOnce) {
    auto j = NewJournal();
    Entity& e = app->CreateEntity("A");
    e.AddComponent<Recorder>(j);
    // Created outside a builder: the creation and enable steps run at once.
    EXPECT_EQ(*j, (std::vector<std::string>{"create", "enable"}));
    app->RunFrames(3);
    EXPECT_EQ(CountOf(j, "first"), 1);
    EXPECT_EQ(CountOf(j, "frame"), 3);
    EXPECT_LT(IndexOf(j, "first"), IndexOf(j, "frame"));
    // Physics comes before the frame step within a frame, so the first-frame step has to precede
    // both.
    EXPECT_LT(IndexOf(j, "first"), IndexOf(j, "physics"));
}

TEST_F(Lifecycle, InactiveEntitiesGetNoStepsUntilActivated) {
    auto j = NewJournal();
    Entity& parent = app->CreateEntity("Parent");
    parent.SetActive(false);
    // The child itself stays switched on; it is held back only by its parent.
    Entity& child = app->CreateEntity("Child", &parent.transform());
    child.AddComponent<Recorder>(j);
    app->RunFrames(3);
    EXPECT_TRUE(j->empty()) << "an entity under an inactive parent must not run";
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    // Creation was postponed, not skipped: activating the parent runs both steps at once, without
    // waiting for a frame.
    EXPECT_EQ(*j, (std::vector<std::string>{"create", "enable"}));
    app->StepFrame();
    EXPECT_EQ(CountOf(j, "first"), 1);
    EXPECT_EQ(CountOf(j, "frame"), 1);

    parent.SetActive(false);
    EXPECT_EQ(j->back(), "disable");
    // Emptied so that the counts below cover only the second activation.
    j->clear();
    app->RunFrames(2);
    EXPECT_TRUE(j->empty());
    parent.SetActive(true);
    app->StepFrame();
    // Re-enabled: no second creation or first-frame step.
    EXPECT_EQ(CountOf(j, "create"), 0);
    EXPECT_EQ(CountOf(j, "first"), 0);
    EXPECT_EQ(CountOf(j, "enable"), 1);
    EXPECT_EQ(CountOf(j, "frame"), 1);
}

TEST_F(Lifecycle, DisabledBehaviourSkipsFramesButWasCreated) {
    auto j = NewJournal();
    Entity& e = app->CreateEntity("A");
    auto& r = e.AddComponent<Recorder>(j);
    // Create and enable have already run by now. The first-frame step is still due, and it waits
    // until the behaviour is enabled again.
    r.SetEnabled(false);
    app->RunFrames(2);
    EXPECT_EQ(CountOf(j, "frame"), 0);
    EXPECT_EQ(CountOf(j, "first"), 0);
    EXPECT_FALSE(r.isActiveAndEnabled());
    r.SetEnabled(true);
    app->StepFrame();
    EXPECT_EQ(CountOf(j, "first"), 1);
    EXPECT_EQ(CountOf(j, "frame"), 1);
}

TEST_F(Lifecycle, SceneBuilderSetsFieldsBeforeCreationStep) {
    struct Reader : Behaviour {
        int value = 0;
        // Three outcomes can be told apart: -1 means the creation step never ran, 0 that it ran
        // before the builder set the field, and 7 that it ran after.
        int seenAtCreate = -1;
        void OnCreate() override { seenAtCreate = value; }
    };
    // Stays null until the builder runs, which happens in StepFrame and not in LoadScene.
    Reader* reader = nullptr;
    app->AddScene("S", [&](Scene& scene) {
        Entity& e = scene.CreateEntity("R");
        reader = &e.AddComponent<Reader>();
        reader->value = 7;  // a field the scene sets
    });
    app->LoadScene(0);
    app->StepFrame();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->seenAtCreate, 7);
}

TEST_F(Lifecycle, BehaviourAddedDuringFrameStartsNextFrame) {
    auto j = NewJournal();
    struct Spawner : Behaviour {
        tests::support::Journal journal;
        // Limits the spawner to one entity, so the journal holds a single late recorder after two
        // frames.
        bool done = false;
        void OnFrame() override {
            if (done) return;
            done = true;
            engine::app().CreateEntity("Late").AddComponent<Recorder>(journal, "late");
        }
    };
    app->CreateEntity("S").AddComponent<Spawner>().journal = j;
    app->StepFrame();
    // Being added in the middle of a frame brings creation and enabling at once, but no
    // first-frame step before the next frame.
    EXPECT_EQ(*j, (std::vector<std::string>{"late:create", "late:enable"}));
    app->StepFrame();
    EXPECT_EQ(CountOf(j, "late:first"), 1);
    EXPECT_EQ(CountOf(j, "late:frame"), 1);
}

TEST_F(Lifecycle, ErrorsInStepsAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    auto j = NewJournal();
    app->CreateEntity("Bad").AddComponent<Thrower>();
    // Its two frame entries show that an exception in one behaviour stops neither the other
    // behaviours nor the next frame.
    app->CreateEntity("Good").AddComponent<Recorder>(j);
    app->RunFrames(2);
    EXPECT_EQ(CountOf(j, "frame"), 2);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Error in \"Bad\": boom"));
}

TEST_F(Lifecycle, QuitRunsAppQuitStepsThenStops) {
    auto j = NewJournal();
    app->CreateEntity("A").AddComponent<Recorder>(j);
    app->StepFrame();
    // Quit only makes a request: the app still counts as running until the next frame has been
    // stepped, and the quit step is the last entry of that frame.
    app->Quit();
    EXPECT_TRUE(app->running());
    app->StepFrame();
    EXPECT_FALSE(app->running());
    EXPECT_EQ(j->back(), "quit");
    size_t before = j->size();
    app->RunFrames(3);
    EXPECT_EQ(j->size(), before) << "no frames after quitting";
}

TEST_F(Lifecycle, FrameOrder) {
    struct Phases : AppSystem {
        tests::support::Journal journal;
        void PhysicsStep(float) override { journal->push_back("system:physics"); }
        void ReadInput() override { journal->push_back("system:input"); }
        void Render() override { journal->push_back("system:render"); }
        void EndFrame() override { journal->push_back("system:end"); }
    };
    auto j = NewJournal();
    // The system writes to the same journal as the behaviour, so the entries of both appear in the
    // order they really ran.
    app->AddSystem<Phases>().journal = j;
    struct Waiter : Recorder {
        using Recorder::Recorder;
        // The text is taken by value because the routine outlives the call that starts it; a
        // reference to the temporary string would dangle after the first wait.
        Routine Loop(WaitAwaiter (*wait)(), std::string what) {
            for (;;) {
                co_await wait();
                Note(what);
            }
        }
        Routine Seconds() {
            for (;;) {
                // A wait of zero seconds still gives up control until the next frame, so this
                // endless loop runs once per frame instead of hanging.
                co_await WaitSeconds(0.0);
                Note("routine:time");
            }
        }
        // Replaces the recorder's own version of the step, so no "first" entry is written.
        void OnFirstFrame() override {
            StartRoutine(Loop(&WaitForPhysicsStep, "routine:physics"));
            StartRoutine(Loop(&WaitForEndOfFrame, "routine:end"));
            StartRoutine(Seconds());
        }
    };
    app->CreateEntity("W").AddComponent<Waiter>(j);
    // These frames start the routines and bring each to a wait in its own phase before the
    // measured frame.
    app->RunFrames(2);
    // A frame of 1/60 s after one of 1/60 s holds exactly one physics step at 0.02 s.
    j->clear();
    app->time().fixedDeltaTime = 1.0f / 60.0f;
    app->StepFrame();
    // Physics comes before input and the frame step. Routines resume after the systems' physics
    // step, but before the systems' end-of-frame step.
    std::vector<std::string> expected{
        "physics",     "system:physics", "routine:physics", "system:input",
        "frame",       "routine:time",   "system:render",   "gui",
        "routine:end", "system:end"};
    EXPECT_EQ(*j, expected);
}

TEST_F(Lifecycle, ASystemAddedDuringATurnRunsFromTheNextPass) {
    struct Late : AppSystem {
        int turns = 0;
        void ReadInput() override { ++turns; }
    };
    struct Adder : AppSystem {
        Late* added = nullptr;
        void ReadInput() override {
            // Adding many forces the list of systems to grow while it is being walked.
            if (!added) {
                for (int i = 0; i < 64; ++i) App::Current().AddSystem<AppSystem>();
                // The address is used again in later frames, so a system must stay where it is
                // while the list around it grows.
                added = &App::Current().AddSystem<Late>();
            }
        }
    };
    Adder& adder = app->AddSystem<Adder>();
    app->StepFrame();
    ASSERT_NE(adder.added, nullptr);
    // A pass covers just the systems that were there when it began, so the newcomer has had no
    // input turn yet.
    EXPECT_EQ(adder.added->turns, 0);
    app->StepFrame();
    EXPECT_EQ(adder.added->turns, 1);
}

// Systems are told of every component as it is attached: on an active entity, on an inactive
// one, on a template, and on each clone made from the template.
TEST_F(Lifecycle, SystemsAreToldOfEveryAttachedComponent) {
    struct Watcher : AppSystem {
        std::vector<std::string> seen;
        void ComponentAttached(Component& c) override { seen.push_back(c.entity().name()); }
    };
    Watcher& watcher = app->AddSystem<Watcher>();
    Entity& plain = app->CreateEntity("Plain");
    plain.AddComponent<Recorder>(NewJournal());
    Entity& hidden = app->CreateEntity("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(NewJournal());
    Entity& tmpl = app->CreateTemplate("Template");
    tmpl.AddComponent<Recorder>(NewJournal());
    app->Instantiate(tmpl);
    app->Instantiate(tmpl);
    // "Template" appears three times: once for the component added to the template, and once for
    // each of the two clones, which keep its name.
    EXPECT_EQ(watcher.seen,
              (std::vector<std::string>{"Plain", "Hidden", "Template", "Template", "Template"}));
}
