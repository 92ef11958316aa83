// The editor's panels when it opens, finishing the building, the instruction panel's setting
// and the loading picture.
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/editor/loadingAnim.h"

namespace {

using engine::Vec3;

// Goes by a lookup by name, so a hidden object and one that does not exist both count as not
// active.
bool Active(engine::App& app, const char* name) {
    return app.Find(name) != nullptr;
}

class Panels : public EditorTest {};

TEST_F(Panels, OnOpeningOnlyTheElementPanelAndTheInstructionsShow) {
    // The flag is static and outlives a scene, so it starts out true here to prove that opening
    // the editor clears it.
    game::UIHandler::buildFinished = true;  // left over from an earlier visit
    Open();
    EXPECT_FALSE(game::UIHandler::buildFinished);
    EXPECT_TRUE(Active(*app, "ScrollView"));
    EXPECT_TRUE(Active(*app, "InstructionPanel"));
    EXPECT_TRUE(Active(*app, "Place"));
    for (const char* hidden :
         {"SavePanel", "LoadPanel", "bonba", "Cylinder", "Building List", "LoadingAnimPanel2"})
        EXPECT_FALSE(Active(*app, hidden)) << hidden;
    // A lookup by name no longer finds these two, but the handler's own references still reach
    // them while they are hidden.
    EXPECT_EQ(game::UIHandler::savePanel->name(), "SavePanel");
    EXPECT_EQ(game::UIHandler::loadingAnimPanel->name(), "LoadingAnimPanel2");
}

TEST_F(Panels, FinishingMakesTheBuildingPhysicalAndBringsOutTheCannon) {
    Open();
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(4, 4));
    // Making another cube fixes the first one on cell (4, 4), so no call to place is needed in
    // between.
    cubes->cube();
    app->StepFrame();
    // One unit up is the top face of the first cube, so the second comes to rest with its centre
    // at 1.5.
    PointAt(Cell(4, 4) + Vec3(0, 1.0f, 0));
    place->place();
    cubes->cube();  // still floating at the finish
    app->StepFrame();
    engine::Entity* floating = Floating();
    ASSERT_NE(floating, nullptr);
    const Vec3 hanging = floating->transform().position();

    finisher->finishLevel();
    EXPECT_TRUE(game::UIHandler::buildFinished);
    EXPECT_TRUE(app->FindAllWithTag("fundamental").empty()) << "the grid is hidden";
    // The two fixed cubes count as the building; the third, still floating, is left out and gets
    // no body below.
    ASSERT_EQ(finisher->cubes.size(), 2u);
    EXPECT_EQ(finisher->planes.size(), 121u);
    for (const auto& cube : finisher->cubes)
        EXPECT_EQ(cube->GetComponents<engine::Rigidbody>().size(), 1u);
    EXPECT_EQ(floating->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(Active(*app, "Place"));
    EXPECT_FALSE(Active(*app, "ScrollView"));
    EXPECT_FALSE(Active(*app, "InstructionPanel")) << "the instructions close at the finish";
    EXPECT_TRUE(Active(*app, "Cylinder"));
    EXPECT_TRUE(Active(*app, "bonba"));

    // The bodies are counted rather than just looked up, since a lookup of one would not reveal a
    // duplicate.
    finisher->finishLevel();  // again: no second body
    for (const auto& cube : finisher->cubes)
        EXPECT_EQ(cube->GetComponents<engine::Rigidbody>().size(), 1u);

    // At 1/60 s a frame this is one and a half seconds of physics. The upper cube starts at 1.5,
    // so staying under 2.0 shows that nothing was thrown upward, and 0.5 is half the height of the
    // cube on the ground.
    app->RunFrames(90);
    for (const auto& cube : finisher->cubes) EXPECT_LT(cube->transform().position().y, 2.0f);
    EXPECT_NEAR(finisher->cubes[0]->transform().position().y, 0.5f, 0.05f)
        << "the building lands on the ground under the grid";
    // Without a body gravity does not reach it, so the position is compared exactly.
    EXPECT_EQ(floating->transform().position(), hanging);
}

TEST_F(Panels, FinishingWithNothingPlacedStillClearsTheStage) {
    Open();
    finisher->finishLevel();
    EXPECT_TRUE(finisher->cubes.empty());
    EXPECT_TRUE(app->FindAllWithTag("fundamental").empty());
    EXPECT_FALSE(Active(*app, "Place"));
    EXPECT_FALSE(Active(*app, "ScrollView"));
    EXPECT_TRUE(Active(*app, "Cylinder"));
    EXPECT_TRUE(Active(*app, "bonba"));
}

TEST_F(Panels, AMissingPanelIsLoggedAndTheRestStillWorks) {
    Open({"LoadPanel", "Place"});
    // The quotes are part of the searched text, so the error has to give the panel's exact name.
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"LoadPanel\""));
    EXPECT_FALSE(Active(*app, "SavePanel"));
    EXPECT_FALSE(Active(*app, "LoadingAnimPanel2"));
    finisher->finishLevel();
    EXPECT_TRUE(Active(*app, "bonba"));
    EXPECT_TRUE(game::UIHandler::buildFinished);
}

TEST_F(Panels, DontShowAgainHidesTheInstructionsFromTheFirstFrameOfLaterVisits) {
    Open();
    pref->setPref();
    EXPECT_FALSE(Active(*app, "InstructionPanel"));
    EXPECT_EQ(app->settings().GetInt("dontShowisTrue"), 1);
    // The setting has to outlast the restart: setPref is not called again, so only the stored 1
    // can keep the panel hidden.
    RestartGame();
    Open();
    EXPECT_FALSE(Active(*app, "InstructionPanel"));
    EXPECT_TRUE(Active(*app, "ScrollView"));
}

TEST_F(Panels, TheLoadingPictureTurnsAtItsSpeedEitherWay) {
    Open();
    struct Case {
        float speed, after1s;
    } cases[] = {{0.0f, 0.0f}, {90.0f, 90.0f}, {-120.0f, -120.0f}};
    for (const Case& c : cases) {
        auto& e =
            engine::widgets::CreateImage(app->Find("Canvas")->transform(), "Spinner", {}, {64, 64});
        auto& spin = e.AddComponent<game::loadingAnim>();
        spin.loadingImage = e.GetComponent<engine::Image>();
        spin.rotationSpeed = c.speed;
        app->RunFrames(60);  // one second of 1/60 s frames
        float turned = e.GetComponent<engine::RectTransform>()->rotation();
        // Brings the angle into the signed range of the cases: a turn of -120 read as 240 becomes
        // 240 - 360 = -120.
        if (turned > 180.0f) turned -= 360.0f;
        // At 120 degrees a second one frame turns 2 degrees, so the tolerance allows for one frame
        // more or less.
        EXPECT_NEAR(turned, c.after1s, 2.5f) << "speed " << c.speed;
        app->Destroy(e);
    }
}

}  // namespace
