#include "game/hud/LevelHud.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/hud/CurrentLevelIndicator.h"
#include "game/hud/GameUIController.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LevelProgressBar.h"
#include "game/hud/LiveItem.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/NextLevelIndicator.h"
#include "game/hud/PauseDialog.h"
#include "game/hud/PowerBar.h"
#include "game/hud/RowLayout.h"
#include "game/play/FixedJoystick.h"
#include "game/play/MovementButton.h"
#include "game/play/ShotCharge.h"
#include "game/play/ZovButton.h"
#include "game/ui/Pictures.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;
namespace widgets = engine::widgets;

LevelProgressBar& BuildProgressBar(engine::Transform& root) {
    Entity& bar = ui::CreatePicture(root, "LevelProgressBar", nullptr, Vec2(0.0f, -100.0f),
                                    Vec2(420.0f, 26.0f), Color(0.1f, 0.1f, 0.12f, 0.7f));
    ui::Anchor(bar, Vec2(0.5f, 1.0f));
    Entity& fill = ui::CreatePicture(bar.transform(), "Fill", nullptr, Vec2(0.0f), Vec2(0.0f),
                                     Color(0.35f, 0.8f, 0.3f, 1.0f));
    ui::Stretch(fill);
    auto* fillImage = fill.GetComponent<engine::Image>();
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->SetFillAmount(0.0f);
    engine::Text& percentage = ui::CreateLabel(bar.transform(), "BarPercentageText", "", Vec2(0.0f),
                                               Vec2(420.0f, 26.0f), 18, Theme::hudText);

    auto& progress = bar.AddComponent<LevelProgressBar>();
    progress.fillBar = fillImage;
    progress.barPercentageText = &percentage;
    return progress;
}

PowerBar& BuildPowerBar(engine::Transform& root) {
    Entity& bar = ui::CreatePicture(root, "PowerBar", nullptr, Vec2(-290.0f, 160.0f),
                                    Vec2(36.0f, 230.0f), Color(0.1f, 0.1f, 0.12f, 0.7f));
    ui::Anchor(bar, Vec2(1.0f, 0.0f));
    Entity& fill = ui::CreatePicture(bar.transform(), "Fill", nullptr, Vec2(0.0f), Vec2(0.0f),
                                     Color(0.95f, 0.55f, 0.15f, 1.0f));
    ui::Stretch(fill);
    // Shown only: no graphic catches the pointer, so a finger cannot set the charge.
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.direction = engine::Slider::Direction::BottomToTop;
    slider.minValue = 0.0f;
    slider.maxValue = 1.0f;
    slider.fillRect = fill.GetComponent<engine::RectTransform>();
    slider.SetValueWithoutNotify(0.0f);
    auto& power = bar.AddComponent<PowerBar>();
    power.fillBar = &slider;
    return power;
}

LiveItemContent& BuildLives(Pictures& pictures, engine::Transform& root,
                            GameController& controller) {
    const Vec2 icon(48.0f, 48.0f);
    const float spacing = 8.0f;
    const float width = icon.x * 5 + spacing * 4;
    Entity& row = widgets::CreatePanel(root, "LiveItemContent", Vec2(40.0f + width * 0.5f, -50.0f),
                                       Vec2(width, icon.y));
    ui::Anchor(row, Vec2(0.0f, 1.0f));
    row.AddComponent<RowLayout>().spacing = spacing;

    // The icon template: an empty life with the full one laid over it.
    // The previous level's template goes: templates outlive scenes, and each load makes its own.
    if (Entity* old = engine::app().resources().LoadTemplate("LiveItem");
        old && old->GetComponent<LiveItem>())
        engine::app().Destroy(*old);
    Entity& item = engine::app().CreateTemplate("LiveItem");
    auto& rect = item.AddComponent<engine::RectTransform>();
    rect.sizeDelta = icon;
    auto& back = item.AddComponent<engine::Image>();
    back.picture = pictures.Find("life_empty");
    if (!back.picture) back.color = Color(0.3f, 0.3f, 0.3f, 0.8f);
    back.raycastTarget = false;
    Entity& full = ui::CreatePicture(item.transform(), "Fill", pictures.Find("life_full"),
                                     Vec2(0.0f), Vec2(0.0f), Color(0.9f, 0.2f, 0.2f, 1.0f));
    ui::Stretch(full);
    auto& life = item.AddComponent<LiveItem>();
    life.fillImage = full.GetComponent<engine::Image>();

    auto& lives = row.AddComponent<LiveItemContent>();
    lives.liveItemPrototype = &life;
    lives.gameController = &controller;
    return lives;
}

FixedJoystick& BuildJoystick(Pictures& pictures, engine::Transform& root) {
    Entity& stick =
        widgets::CreatePanel(root, "Joystick", Vec2(190.0f, 190.0f), Vec2(280.0f, 280.0f));
    stick.SetActive(false);
    ui::Anchor(stick, Vec2(0.0f, 0.0f));
    auto& base = stick.AddComponent<engine::Image>();
    base.picture = pictures.Find("joystick_base");
    if (!base.picture) base.color = Color(1.0f, 1.0f, 1.0f, 0.35f);
    const char* names[] = {"JoystickFocusTL", "JoystickFocusTR", "JoystickFocusBL",
                           "JoystickFocusBR"};
    const Vec2 offsets[] = {{-70.0f, 70.0f}, {70.0f, 70.0f}, {-70.0f, -70.0f}, {70.0f, -70.0f}};
    Entity* markers[4];
    for (int i = 0; i < 4; ++i) {
        markers[i] = &ui::CreatePicture(stick.transform(), names[i], nullptr, offsets[i],
                                        Vec2(140.0f, 140.0f), Color(1.0f, 0.9f, 0.3f, 0.45f));
        markers[i]->SetActive(false);
    }
    Entity& handle =
        ui::CreatePicture(stick.transform(), "Handle", pictures.Find("joystick_knob"), Vec2(0.0f),
                          Vec2(110.0f, 110.0f), Color(1.0f, 1.0f, 1.0f, 0.8f));
    auto& joystick = stick.AddComponent<FixedJoystick>();
    joystick.handle = handle.GetComponent<engine::RectTransform>();
    joystick.joystickFocusTL = markers[0];
    joystick.joystickFocusTR = markers[1];
    joystick.joystickFocusBL = markers[2];
    joystick.joystickFocusBR = markers[3];
    return joystick;
}

// Dark text on the light panel picture; white on the dark rectangle drawn without it.
Color PanelTextColor(Pictures& pictures) {
    return pictures.Find("panel") ? Theme::hudPanelText : Theme::hudText;
}

LevelEndDialog& BuildLevelEndDialog(Pictures& pictures, engine::Transform& root,
                                    GameController& controller) {
    Entity& dialog =
        widgets::CreateImage(root, "LevelEndDialog", Vec2(0.0f), Vec2(0.0f), Theme::hudShade);
    dialog.SetActive(false);
    ui::Stretch(dialog);  // the dimmed backdrop takes every touch while the dialog is open
    ui::CreatePicture(dialog.transform(), "Panel", pictures.Find("panel"), Vec2(0.0f, -10.0f),
                      Vec2(640.0f, 460.0f), Theme::hudPanel, true);
    Entity& ribbon =
        ui::CreatePicture(dialog.transform(), "Ribbon", pictures.Find("ribbon"), Vec2(0.0f, 215.0f),
                          Vec2(520.0f, 110.0f), Color(0.85f, 0.2f, 0.2f, 1.0f));
    Entity& stars =
        widgets::CreatePanel(dialog.transform(), "Stars", Vec2(0.0f, 125.0f), Vec2(300.0f, 90.0f));
    for (int i = 0; i < 3; ++i)
        ui::CreatePicture(stars.transform(), "Star", pictures.Find("star_full"),
                          Vec2(-100.0f + 100.0f * i, i == 1 ? 10.0f : 0.0f), Vec2(84.0f, 84.0f),
                          Color(1.0f, 0.85f, 0.2f, 1.0f));
    engine::Text& message =
        ui::CreateLabel(dialog.transform(), "LevelEndMessageText", "", Vec2(0.0f, 0.0f),
                        Vec2(580.0f, 170.0f), 30, Theme::hudText);
    message.color = PanelTextColor(pictures);
    // The ribbon carries this level's number on its left end and the next one's on its right.
    ui::CreateLabel(ribbon.transform(), "CurrentLevelText", "", Vec2(-205.0f, 5.0f),
                    Vec2(80.0f, 60.0f), 40, Theme::hudText)
        .entity()
        .AddComponent<CurrentLevelIndicator>();
    ui::CreateLabel(ribbon.transform(), "NextLevelText", "", Vec2(205.0f, 5.0f), Vec2(80.0f, 60.0f),
                    40, Theme::hudText)
        .entity()
        .AddComponent<NextLevelIndicator>();

    const Vec2 size(150.0f, 90.0f);
    const Color fallback = Theme::hudButton;
    auto& restart = ui::CreatePictureButton<engine::Button>(
        dialog.transform(), "RestartButton", pictures.Find("button_restart"), "Restart",
        Vec2(0.0f, -165.0f), size, fallback);
    auto& menu = ui::CreatePictureButton<engine::Button>(dialog.transform(), "MainMenuButton",
                                                         pictures.Find("button_menu"), "Menu",
                                                         Vec2(-200.0f, -165.0f), size, fallback);
    auto& next = ui::CreatePictureButton<engine::Button>(dialog.transform(), "NextLevelButton",
                                                         pictures.Find("button_next"), "Next",
                                                         Vec2(200.0f, -165.0f), size, fallback);

    auto& d = dialog.AddComponent<LevelEndDialog>();
    d.nextLevelButton = &next;
    d.restartButton = &restart;
    d.mainMenuButton = &menu;
    d.levelEndMessageText = &message;
    d.gameController = &controller;
    d.ribbon = &ribbon;
    d.stars = &stars;
    return d;
}

PauseDialog& BuildPauseDialog(Pictures& pictures, engine::Transform& root) {
    Entity& dialog =
        widgets::CreateImage(root, "PauseDialog", Vec2(0.0f), Vec2(0.0f), Theme::hudShade);
    dialog.SetActive(false);
    ui::Stretch(dialog);
    ui::CreatePicture(dialog.transform(), "Panel", pictures.Find("panel"), Vec2(0.0f),
                      Vec2(560.0f, 400.0f), Theme::hudPanel, true);
    engine::Text& name =
        ui::CreateLabel(dialog.transform(), "LevelNameText", "", Vec2(0.0f, 130.0f),
                        Vec2(480.0f, 70.0f), 40, Theme::hudText);
    name.color = PanelTextColor(pictures);
    const Color fallback = Theme::hudButton;
    auto& resume = ui::CreatePictureButton<engine::Button>(
        dialog.transform(), "ContinueButton", pictures.Find("button_play"), "Continue",
        Vec2(0.0f, 20.0f), Vec2(220.0f, 100.0f), fallback);
    auto& restart = ui::CreatePictureButton<engine::Button>(
        dialog.transform(), "PauseRestartButton", pictures.Find("button_restart"), "Restart",
        Vec2(-110.0f, -115.0f), Vec2(150.0f, 90.0f), fallback);
    auto& menu = ui::CreatePictureButton<engine::Button>(
        dialog.transform(), "PauseMainMenuButton", pictures.Find("button_menu"), "Menu",
        Vec2(110.0f, -115.0f), Vec2(150.0f, 90.0f), fallback);
    auto& d = dialog.AddComponent<PauseDialog>();
    d.continueButton = &resume;
    d.restartButton = &restart;
    d.mainMenuButton = &menu;
    d.levelName = &name;
    return d;
}

}  // namespace

LevelHud BuildLevelHud(engine::Scene& scene, GameController& gameController,
                       ShotCharge& shotCharge) {
    LevelHud hud;
    Pictures pictures;
    Entity& canvas = widgets::CreateCanvas(scene, "HUD", Vec2(1280.0f, 720.0f), 0.5f);
    engine::Transform& root = canvas.transform();
    hud.canvas = &canvas;

    // Drawing order is child order: the crosshair and the controls under the dialogs.
    Entity& crosshair = ui::CreatePicture(root, "Crosshair", pictures.Find("crosshair"), Vec2(0.0f),
                                          Vec2(56.0f, 56.0f), Color(1.0f, 1.0f, 1.0f, 0.8f));
    hud.crosshair = &crosshair;

    engine::Text& score = ui::CreateLabel(root, "ScoreText", "0", Vec2(0.0f, -45.0f),
                                          Vec2(420.0f, 60.0f), 40, Theme::hudText);
    ui::Anchor(score.entity(), Vec2(0.5f, 1.0f));
    hud.scoreText = &score;
    hud.levelProgressBar = &BuildProgressBar(root);
    hud.liveItemContent = &BuildLives(pictures, root, gameController);
    hud.powerBar = &BuildPowerBar(root);

    auto& shoot = ui::CreatePictureButton<ZovButton>(
        root, "ShootButton", pictures.Find("button_shoot"), "Shoot", Vec2(-150.0f, 160.0f),
        Vec2(200.0f, 200.0f), Color(0.85f, 0.25f, 0.2f, 1.0f));
    ui::Anchor(shoot.entity(), Vec2(1.0f, 0.0f));
    hud.shootButton = &shoot;
    auto& pause = ui::CreatePictureButton<engine::Button>(
        root, "PauseButton", pictures.Find("button_pause"), "II", Vec2(-60.0f, -60.0f),
        Vec2(90.0f, 90.0f), Theme::hudButton);
    ui::Anchor(pause.entity(), Vec2(1.0f, 1.0f));
    hud.pauseButton = &pause.entity();

    struct Arrow {
        const char* name;
        const char* picture;
        const char* label;
        MovementButtonDirection direction;
        Vec2 offset;
    } arrows[] = {
        {"LeftButton", "arrow_left", "<", MovementButtonDirection::Left, {-100.0f, 0.0f}},
        {"RightButton", "arrow_right", ">", MovementButtonDirection::Right, {100.0f, 0.0f}},
        {"UpButton", "arrow_up", "^", MovementButtonDirection::Up, {0.0f, 100.0f}},
        {"DownButton", "arrow_down", "v", MovementButtonDirection::Down, {0.0f, -100.0f}},
    };
    const Vec2 cluster(190.0f, 190.0f);
    for (const Arrow& a : arrows) {
        auto& button = ui::CreatePictureButton<MovementButton>(
            root, a.name, pictures.Find(a.picture), a.label, cluster + a.offset,
            Vec2(100.0f, 100.0f), Color(1.0f, 1.0f, 1.0f, 0.45f));
        button.buttonDirection = a.direction;
        ui::Anchor(button.entity(), Vec2(0.0f, 0.0f));
        button.entity().SetActive(false);
        hud.movementButtons.emplace_back(&button);
    }
    hud.joystick = &BuildJoystick(pictures, root);
    hud.levelEndDialog = &BuildLevelEndDialog(pictures, root, gameController);
    hud.pauseDialog = &BuildPauseDialog(pictures, root);

    auto& ui = canvas.AddComponent<GameUIController>();
    ui.scoreText = hud.scoreText;
    ui.liveItemContent = hud.liveItemContent;
    ui.levelProgressBar = hud.levelProgressBar;
    ui.powerBar = hud.powerBar;
    ui.levelEndDialog = hud.levelEndDialog;
    ui.pauseDialog = hud.pauseDialog;
    ui.joystick = hud.joystick;
    for (const auto& b : hud.movementButtons) ui.analogControllers.emplace_back(&b->entity());
    ui.shotCharge = &shotCharge;
    ui.pauseButton = &pause;
    ui.gameController = &gameController;
    hud.ui = &ui;

    pictures.Report("HUD of " + scene.name());
    return hud;
}

}  // namespace game
