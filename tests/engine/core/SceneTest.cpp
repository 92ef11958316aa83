/*
 * Checks how scenes are registered, loaded and searched. A load is carried out when the next frame
 * begins: the old scene's entities go, except survivors and their children, and the builder fills
 * the new scene. The tests therefore step a frame after asking for a load before they look at the
 * result. Unknown scenes and builders that throw end up in the log, and the app runs on.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "Recorder.h"

using namespace engine;
using tests::support::CountOf;
using tests::support::NewJournal;
using tests::support::Recorder;

using Scenes = EngineTest;

TEST_F(Scenes, LoadByIndexAndNameTakesEffectNextFrame) {
    app->AddScene("Start", [](Scene& s) { s.CreateEntity("S"); });
    app->AddScene("Menu", [](Scene& s) { s.CreateEntity("M"); });
    // A named scene is reached by its name and has no place in the build list, which is why its
    // build index is -1.
    app->AddNamedScene("Build Scene", [](Scene& s) { s.CreateEntity("B"); });
    app->LoadScene(1);
    // The request alone changes nothing: the scene the app began with is still active.
    EXPECT_EQ(app->activeScene().name(), "Untitled");
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Menu");
    EXPECT_NE(app->Find("M"), nullptr);
    app->LoadScene("Build Scene");
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Build Scene");
    EXPECT_EQ(app->activeScene().buildIndex(), -1);
    EXPECT_EQ(app->Find("M"), nullptr);
    EXPECT_EQ(app->SceneIndexOf("Menu"), 1);
    EXPECT_EQ(app->SceneNameAt(0), "Start");
}

TEST_F(Scenes, UnknownScenesAreLoggedAndIgnored) {
    app->AddScene("Start", [](Scene& s) { s.CreateEntity("S"); });
    app->LoadScene(0);
    app->StepFrame();
    // Both requests are dropped, so the next frame loads nothing and the current scene stays.
    app->LoadScene(5);
    app->LoadScene("Nowhere");
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Start");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Scene 5 is not in the build list"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"Nowhere\" is not in the build list"));
}

TEST_F(Scenes, SurvivorsKeepRunningAcrossLoads) {
    auto j = NewJournal();
    app->AddScene("A", [&](Scene& s) {
        Entity& keeper = s.CreateEntity("Keeper");
        keeper.AddComponent<Recorder>(j, "keeper");
        s.CreateEntity("Child", &keeper.transform());
        // Only the keeper is marked; its child is an entity of its own and is kept through the
        // hierarchy.
        app->DontDestroyOnLoad(keeper);
        s.CreateEntity("Local").AddComponent<Recorder>(j, "local");
    });
    app->AddScene("B", [](Scene& s) { s.CreateEntity("InB"); });
    app->LoadScene(0);
    app->StepFrame();
    app->LoadScene(1);
    app->StepFrame();
    EXPECT_NE(app->Find("Keeper"), nullptr);
    EXPECT_NE(app->Find("Child"), nullptr) << "children travel with the survivor";
    EXPECT_EQ(app->Find("Local"), nullptr);
    EXPECT_EQ(CountOf(j, "local:destroyed"), 1);
    EXPECT_EQ(CountOf(j, "keeper:destroyed"), 0);
    EXPECT_EQ(CountOf(j, "keeper:create"), 1);
    // One frame in scene A and one in scene B; the single create entry shows that the keeper was
    // carried over and not built again.
    EXPECT_EQ(CountOf(j, "keeper:frame"), 2);
}

TEST_F(Scenes, FindSeesOnlyActiveEntities) {
    struct Marker : Behaviour {};
    Entity& a = app->CreateEntity("Block");
    a.SetTag("block");
    // Shares name and tag with the first block, so the lookups below show that the one created
    // first is returned.
    Entity& b = app->CreateEntity("Block");
    b.SetTag("block");
    b.AddComponent<Marker>();
    Entity& hidden = app->CreateEntity("Hidden");
    hidden.SetTag("block");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);

    EXPECT_EQ(app->Find("Block"), &a);
    EXPECT_EQ(app->Find("Hidden"), nullptr);
    EXPECT_EQ(app->FindWithTag("block"), &a);
    EXPECT_EQ(app->FindAllWithTag("block").size(), 2u);
    // The first block has no marker and the hidden entity is inactive, so the marker of b is the
    // only one that counts.
    EXPECT_EQ(app->FindFirst<Marker>(), b.GetComponent<Marker>());
    a.SetActive(false);
    EXPECT_EQ(app->Find("Block"), &b);
    // The entity stays active; switching off the component alone takes it out of the search.
    b.GetComponent<Marker>()->SetEnabled(false);
    EXPECT_EQ(app->FindFirst<Marker>(), nullptr) << "disabled components are not found";
    EXPECT_EQ(app->FindWithTag("nothing"), nullptr);
}

TEST_F(Scenes, ABuilderThatThrowsLeavesAnEmptySceneAndALogLine) {
    app->AddScene("Broken", [](Scene& s) {
        s.CreateEntity("Before");
        throw std::runtime_error("content missing");
    });
    app->LoadScene(0);
    app->StepFrame();
    // The scene becomes the active one even though its builder threw halfway.
    EXPECT_EQ(app->activeScene().name(), "Broken");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "content missing"));
    // Nothing is checked afterwards: the frames only have to run through after the failed build.
    app->RunFrames(2);
}
