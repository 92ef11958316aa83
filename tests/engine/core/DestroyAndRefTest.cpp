/*
 * Checks that destruction has two stages: lookups and references lose the target as soon as
 * Destroy is called, while the teardown steps wait for the end of the frame. The tests build
 * entities on the fixture's app, keep references or a recorder's journal as witnesses, and look
 * once before and once after a frame to tell the two stages apart. Later tests cover references
 * across a scene load and casts between reference types.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "Recorder.h"

using namespace engine;
using tests::support::CountOf;
using tests::support::NewJournal;
using tests::support::Recorder;

using DestroyAndRef = EngineTest;

TEST_F(DestroyAndRef, DestroyedIsAbsentAtOnceAndFreedAtEndOfFrame) {
    auto j = NewJournal();
    Entity& e = app->CreateEntity("Doomed");
    Recorder& r = e.AddComponent<Recorder>(j);
    Ref<Entity> entityRef(&e);
    Ref<Recorder> recorderRef(&r);
    app->StepFrame();

    struct Killer : Behaviour {
        Ref<Entity> target;
        bool sawAbsent = false;
        void OnFrame() override {
            // From the second frame on the reference is already absent, so both flags keep what
            // the frame of the kill stored.
            if (!target) return;
            Entity* t = target.get();
            Destroy(*t);
            sawAbsent = !target;
            // Still in memory for the rest of the frame, but gone for every lookup.
            foundAfter = engine::app().Find("Doomed") != nullptr;
        }
        // Starts as true, so the expected false can only come from a lookup that ran and failed.
        bool foundAfter = true;
    };
    Killer& k = app->CreateEntity("Killer").AddComponent<Killer>();
    k.target = entityRef;
    j->clear();
    app->StepFrame();
    EXPECT_TRUE(k.sawAbsent);
    EXPECT_FALSE(k.foundAfter);
    EXPECT_FALSE(entityRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_THROW(entityRef->name(), NullReferenceError);
    EXPECT_EQ(CountOf(j, "disable"), 1);
    EXPECT_EQ(CountOf(j, "destroyed"), 1);
    EXPECT_EQ(j->back(), "destroyed") << "destruction steps come at the end of the frame";
    size_t before = j->size();
    app->RunFrames(2);
    EXPECT_EQ(j->size(), before);
}

TEST_F(DestroyAndRef, DestroyingAParentTakesItsChildren) {
    auto j = NewJournal();
    Entity& parent = app->CreateEntity("P");
    Entity& child = app->CreateEntity("C", &parent.transform());
    child.AddComponent<Recorder>(j, "child");
    Ref<Entity> childRef(&child);
    app->Destroy(parent);
    // No frame has run yet: destroying the parent is enough to make the child absent.
    EXPECT_FALSE(childRef);
    app->StepFrame();
    EXPECT_EQ(CountOf(j, "child:destroyed"), 1);
    EXPECT_EQ(app->activeScene().entities().size(), 0u);
}

TEST_F(DestroyAndRef, DestroyingOnlyAComponentKeepsTheEntity) {
    auto j = NewJournal();
    Entity& e = app->CreateEntity("E");
    Recorder& r = e.AddComponent<Recorder>(j);
    app->Destroy(r);
    EXPECT_EQ(e.GetComponent<Recorder>(), nullptr);
    app->StepFrame();
    EXPECT_EQ(CountOf(j, "destroyed"), 1);
    // The recorder was enabled but destroyed before its first frame, so no frame step may slip in
    // between.
    EXPECT_EQ(CountOf(j, "frame"), 0);
    EXPECT_EQ(app->Find("E"), &e);
    EXPECT_TRUE(e.components().empty());
}

TEST_F(DestroyAndRef, RefIsAbsentAfterSceneLoadAndAReusedSlotDoesNotRevive) {
    app->AddScene("A", [](Scene& s) { s.CreateEntity("InA"); });
    app->AddScene("B", [](Scene& s) {
        // Five entities where scene A made one give the slot of InA a chance to be used again; the
        // old reference must stay absent even then.
        for (int i = 0; i < 5; ++i) s.CreateEntity("InB" + std::to_string(i));
    });
    app->LoadScene(0);
    app->StepFrame();
    Ref<Entity> inA(app->Find("InA"));
    ASSERT_TRUE(inA);
    app->LoadScene("B");
    EXPECT_TRUE(inA) << "a load takes effect when the next frame begins";
    app->StepFrame();
    EXPECT_FALSE(inA);
    EXPECT_EQ(app->activeScene().name(), "B");
    EXPECT_EQ(app->activeScene().buildIndex(), 1);
}

TEST_F(DestroyAndRef, RefsCompareAndCastByTarget) {
    Entity& e = app->CreateEntity("E");
    Recorder& r = e.AddComponent<Recorder>(NewJournal());
    Ref<Behaviour> asBase(&r);
    // The reference goes from Recorder to its base and back, and must end at the same address.
    Ref<Recorder> back = RefCast<Recorder>(asBase);
    EXPECT_EQ(back.get(), &r);
    EXPECT_TRUE(back == &r);
    Ref<Recorder> none;
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none);
}
