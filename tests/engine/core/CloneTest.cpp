/*
 * Checks what a clone shares with its original and what it gets anew. The fixture's app creates
 * entities and templates, and Instantiate copies a whole tree under a new root name. References
 * between parts of the tree must lead to the copied parts, while references to anything outside
 * keep their target. The later tests cover when a clone's behaviours start to run and which pose
 * and active flag it begins with.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "Recorder.h"
#include "engine/core/Event.h"

using namespace engine;
using tests::support::CountOf;
using tests::support::NewJournal;
using tests::support::Recorder;

namespace {
// Holds one field of each kind that cloning has to treat differently, from a plain value to
// references inside a vector.
struct Links : Behaviour {
    int power = 0;
    Ref<Entity> inside;             // a child of the cloned tree
    Ref<Entity> outside;            // something else in the scene
    std::vector<Ref<Links>> peers;  // references held in a container
    Event<int> fired;
};
}  // namespace

using Cloning = EngineTest;

TEST_F(Cloning, CopiesFieldsAndMovesInnerReferencesToTheClones) {
    Entity& other = app->CreateEntity("Other");
    Entity& tmpl = app->CreateTemplate("Cannon");
    tmpl.SetTag("weapon");
    Entity& muzzle = app->CreateTemplate("Muzzle", &tmpl.transform());
    muzzle.transform().SetLocalPosition({0, 1, 2});
    Links& links = tmpl.AddComponent<Links>();
    Links& childLinks = muzzle.AddComponent<Links>();
    links.power = 42;
    links.inside = &muzzle;
    links.outside = &other;
    // One entry points to a child's component and one back to the component itself, so the copy
    // must handle both directions, including a cycle.
    links.peers = {Ref<Links>(&childLinks), Ref<Links>(&links)};

    Entity& clone = app->Instantiate(tmpl, Vec3(5, 0, 0), Identity());
    EXPECT_EQ(clone.name(), "Cannon(Clone)");
    EXPECT_EQ(clone.tag(), "weapon");
    ASSERT_EQ(clone.transform().childCount(), 1u);
    Entity& clonedMuzzle = clone.transform().GetChild(0).entity();
    EXPECT_EQ(clonedMuzzle.name(), "Muzzle") << "only the root is renamed";
    // The root is placed at (5, 0, 0) and the child keeps its local (0, 1, 2), giving (5, 1, 2).
    EXPECT_EQ(clonedMuzzle.transform().position(), Vec3(5, 1, 2));

    Links* c = clone.GetComponent<Links>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, &links);
    EXPECT_EQ(c->power, 42);
    EXPECT_EQ(c->inside.get(), &clonedMuzzle);
    EXPECT_EQ(c->outside.get(), &other) << "references out of the tree stay";
    ASSERT_EQ(c->peers.size(), 2u);
    EXPECT_EQ(c->peers[0].get(), clonedMuzzle.GetComponent<Links>());
    EXPECT_EQ(c->peers[1].get(), c);
    // The template itself is untouched.
    EXPECT_EQ(links.inside.get(), &muzzle);
    // Looking up the template by name still finds the original and not the clone.
    EXPECT_EQ(app->resources().LoadTemplate("Cannon"), &tmpl);
}

TEST_F(Cloning, TemplatesNeverRunButTheirClonesDo) {
    auto j = NewJournal();
    Entity& tmpl = app->CreateTemplate("Ball");
    tmpl.AddComponent<Recorder>(j);
    // Frames pass before the clone exists, so anything in the journal would have come from the
    // template.
    app->RunFrames(2);
    EXPECT_TRUE(j->empty());
    EXPECT_EQ(app->Find("Ball"), nullptr);

    Entity& clone = app->Instantiate(tmpl);
    // Creation is recorded by Instantiate itself, while the first frame's entry needs the step
    // below.
    EXPECT_EQ(CountOf(j, "create"), 1);
    app->StepFrame();
    EXPECT_EQ(CountOf(j, "first"), 1);
    EXPECT_EQ(app->Find("Ball(Clone)"), &clone);
}

TEST_F(Cloning, SceneEntitiesCloneWithTheirActiveFlagAndUnderAParent) {
    Entity& parent = app->CreateEntity("Parent");
    parent.transform().SetPosition({10, 0, 0});
    Entity& original = app->CreateEntity("Block");
    original.transform().SetPosition({1, 2, 3});
    original.SetActive(false);
    Entity& a = app->Instantiate(original);
    // The flag is copied as it stands at that moment; the original is switched on again only
    // afterwards.
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3));
    original.SetActive(true);
    Entity& b = app->Instantiate(original, &parent.transform());
    EXPECT_EQ(&b.transform().parent()->entity(), &parent);
    // The original's (1, 2, 3) is taken as local to a parent at (10, 0, 0), hence 11 on the first
    // axis.
    EXPECT_EQ(b.transform().position(), Vec3(11, 2, 3)) << "under a parent the local pose is kept";
    EXPECT_EQ(b.name(), "Block(Clone)");
}
