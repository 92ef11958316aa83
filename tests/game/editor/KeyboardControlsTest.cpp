// A desktop's keys in every scene with a cannon or a view to turn: Space charges and fires the
// cannon once it is out, the arrow keys orbit the editor's view.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/App.h"
#include "engine/drive/DriveTargets.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/setup/PlatformSetup.h"
#include "game/classic/bomb.h"
#include "game/core/GameManager.h"
#include "game/core/Tags.h"
#include "game/editor/BuildMaterials.h"
#include "game/editor/UIHandler.h"
#include "game/scenes/BuildList.h"
#include "support/AppTest.h"

namespace {

// Plays the registered scenes with scripted keys and taps, and checks the cannon by counting
// ball-tagged entities and the view by the camera's position. The fixture clears class-wide game
// state, sets up the platform and the scenes, then waits for the menu, so each test starts where a
// player would. Tests then open a scene by name and hold keys for a number of frames, since
// charging and orbiting both need time to pass.
class KeyboardControls : public tests::support::AppTest {
protected:
    KeyboardControls() {
        game::GameManager::ResetClassState();
        game::UIHandler::ResetClassState();
        game::BuildMaterials::ResetClassState();
        game::bomb::ResetClassState();
        engine::AddPlatform(*app);
        game::RegisterScenes(*app);
        keys = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        app->LoadScene(0);
        EXPECT_TRUE(app->RunUntil([&] { return app->activeScene().name() == "Menu"; }, 600));
    }
    // The scripted input works on the app's input system, so it goes before the base class takes
    // the app down.
    ~KeyboardControls() override { keys.reset(); }

    // Waits for the scene to become active, then gives it three frames to start up. A failed
    // ASSERT leaves just this helper, not the calling test.
    void Open(const std::string& scene) {
        app->LoadScene(std::string_view(scene));
        ASSERT_TRUE(app->RunUntil([&] { return app->activeScene().name() == scene; }, 30));
        app->RunFrames(3);
    }
    void Tap(engine::Vec2 at) {
        keys->Press(at);
        app->StepFrame();
        keys->Release(at);
        app->StepFrame();
    }
    void TapWidget(const char* name) {
        std::string why;
        std::optional<engine::Vec2> at = engine::drive::TapPoint(*app, name, why);
        ASSERT_TRUE(at) << why;
        Tap(*at);
    }
    void TapGuiButton(const std::string& label) {
        for (const engine::GuiItem& item : app->GetSystem<engine::GuiSystem>()->buttons())
            if (item.label == label) {
                const engine::GuiRect& r = item.rect;
                // GUI rectangles count y down from the top while the pointer counts up from the
                // bottom: on a screen 720 high, a button at y 300 and 94 high is tapped at 720 -
                // 347 = 373.
                Tap({r.x + r.width / 2, float(app->screen().height) - (r.y + r.height / 2)});
                return;
            }
        FAIL() << "no GUI button \"" << label << "\"";
    }
    // Space held for half a second, then let go; the balls in flight afterwards.
    size_t BallsAfterSpace() {
        keys->KeyDown(engine::Key::Space);
        app->RunFrames(30);
        keys->KeyUp(engine::Key::Space);
        app->RunFrames(3);
        return app->FindAllWithTag(game::tags::kBall).size();
    }

    std::unique_ptr<engine::ScriptedInput> keys;
};

TEST_F(KeyboardControls, SpaceFiresTheClassicCannon) {
    Open("Classic Level");
    EXPECT_EQ(BallsAfterSpace(), 1u);
    EXPECT_EQ(game::bomb::remainingBalls, game::bomb::kBallsPerRound - 1);
}

TEST_F(KeyboardControls, SpaceFiresTheBuildScenesCannonOnlyOnceItIsOut) {
    Open("Build Scene");
    // The instruction panel is closed first, as a player would, so that Space is tried on the
    // scene itself.
    TapWidget("InstructionCloseButton");
    EXPECT_EQ(BallsAfterSpace(), 0u) << "no cannon before Finish";
    TapWidget("FinishButton");
    app->RunFrames(2);
    EXPECT_EQ(BallsAfterSpace(), 1u);
}

TEST_F(KeyboardControls, SpaceFiresThePaletteEditorsCannonOnlyOnceItIsOut) {
    Open("Palette Editor");
    EXPECT_EQ(BallsAfterSpace(), 0u) << "no cannon before Finish";
    TapGuiButton("finish");
    app->RunFrames(2);
    EXPECT_EQ(BallsAfterSpace(), 1u);
}

TEST_F(KeyboardControls, TheArrowKeysOrbitTheBuildScenesViewInEitherScheme) {
    for (game::ControllerType scheme :
         {game::ControllerType::Joystick, game::ControllerType::Analog}) {
        SCOPED_TRACE(int(scheme));
        // Chosen before the scene opens, so the scene starts under this scheme.
        game::GameManager::Instance()->SetController(scheme);
        Open("Build Scene");
        // Looked up again on each pass, because opening the scene replaces the entities of the
        // previous one.
        engine::Entity* camera = app->Find("Main Camera");
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 before = camera->transform().position();
        keys->KeyDown(engine::Key::Right);
        app->RunFrames(30);
        keys->KeyUp(engine::Key::Right);
        app->StepFrame();
        const engine::Vec3 moved = camera->transform().position();
        EXPECT_GT(glm::distance(moved, before), 0.5f) << "the view did not orbit";
        // Turning about the vertical axis changes x and z but keeps the height.
        EXPECT_NEAR(moved.y, before.y, 1e-3f) << "an orbit, not a climb";
        app->RunFrames(5);
        EXPECT_EQ(camera->transform().position(), moved) << "it stops with the key";
    }
}

}  // namespace
