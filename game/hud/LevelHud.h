#pragma once
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/hud/GameUIController.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LevelProgressBar.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/PauseDialog.h"
#include "game/hud/PowerBar.h"
#include "game/play/FixedJoystick.h"
#include "game/play/GameController.h"
#include "game/play/MovementButton.h"
#include "game/play/ShotCharge.h"
#include "game/play/ZovButton.h"

namespace game {

// The widgets of a level's HUD, for the scene's builder, tests and scripts to reach. Entity
// names, for drive scripts: "ScoreText", "LevelProgressBar", "PowerBar", "LiveItemContent",
// "ShootButton", "PauseButton", "LeftButton", "RightButton", "UpButton", "DownButton",
// "Joystick" (markers "JoystickFocusTL", "...TR", "...BL", "...BR"), "Crosshair",
// "LevelEndDialog" ("LevelEndMessageText", "NextLevelButton", "RestartButton",
// "MainMenuButton", "Ribbon", "Stars") and "PauseDialog" ("LevelNameText", "ContinueButton",
// "PauseRestartButton", "PauseMainMenuButton").
struct LevelHud {
    engine::Ref<engine::Entity> canvas;
    engine::Ref<GameUIController> ui;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<LevelProgressBar> levelProgressBar;
    engine::Ref<PowerBar> powerBar;
    engine::Ref<LiveItemContent> liveItemContent;
    engine::Ref<ZovButton> shootButton;
    engine::Ref<engine::Entity> pauseButton;
    std::vector<engine::Ref<MovementButton>> movementButtons;  // left, right, up, down
    engine::Ref<FixedJoystick> joystick;
    engine::Ref<engine::Entity> crosshair;
    engine::Ref<LevelEndDialog> levelEndDialog;
    engine::Ref<PauseDialog> pauseDialog;
};

// Builds the HUD canvas of a level (laid out for a phone held in landscape, on a 1280 × 720
// reference) driven by `gameController`, its power bar showing `shotCharge`. Both control sets and
// both dialogs start hidden; the HUD controller shows the controls the player chose on its first
// frame. Pictures are taken by name from the resources; a missing one is logged and drawn as a
// plain rectangle.
LevelHud BuildLevelHud(engine::Scene& scene, GameController& gameController,
                       ShotCharge& shotCharge);

}  // namespace game
