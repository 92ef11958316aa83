/*
 * Builds a level's heads-up display in code: one canvas holding the gauges, lives, controls and
 * two hidden dialogs, with a GameUIController that ties them to the play. The builders make their
 * entities, add the component that drives them and fill that component's links; BuildLevelHud
 * collects the results in a LevelHud and hands the same links to the controller. Order matters
 * twice: later children are drawn over earlier ones, and links must be set before the first frame,
 * when the controller and the level-end dialog attach their handlers.
 */
#include "game/hud/LevelHud.h"
#include "game/core/BackKey.h"

#include <string>
#include "game/hud/MovementControls.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/core/Constants.h"
#include "game/hud/CurrentLevelIndicator.h"
#include "game/hud/GameUIController.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LevelProgressBar.h"
#include "game/hud/LiveItem.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/MovementControls.h"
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

// A framed bar whose green fill is cut to the progress, with a marker at the share that wins.
LevelProgressBar& BuildProgressBar(Pictures& pictures, engine::Transform& root) {
    const Vec2 size(420.0f, 30.0f);
    Entity& bar = ui::CreatePicture(root, "LevelProgressBar", pictures.Find("bar_frame"),
                                    Vec2(0.0f, -100.0f), size, Theme::gaugeBack);
    ui::Anchor(bar, Vec2(0.5f, 1.0f));
    Entity& fill = ui::CreatePicture(bar.transform(), "Fill", pictures.Find("bar_fill"), Vec2(0.0f),
                                     Vec2(0.0f), Theme::progressFill);
    ui::Stretch(fill);
    auto* fillImage = fill.GetComponent<engine::Image>();
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->SetFillAmount(0.0f);
    // The share is a fraction of the width, while x counts from the bar's centre, hence the 0.5: a
    // share of 0.75 would stand at 420 x 0.25 = 105.
    const float goalX = size.x * (Constants::LEVEL_WIN_PERCENTAGE - 0.5f);
    ui::CreatePicture(bar.transform(), "GoalMark", pictures.Find("goal_mark"), Vec2(goalX, 6.0f),
                      Vec2(16.0f, 42.0f), Theme::goalMark);
    // Made after the fill and the mark, so the text is drawn over both; it starts empty, and
    // LevelProgressBar gets the link to it.
    engine::Text& percentage = ui::CreateLabel(bar.transform(), "BarPercentageText", "", Vec2(0.0f),
                                               size, 18, Theme::hudText);

    auto& progress = bar.AddComponent<LevelProgressBar>();
    progress.fillBar = fillImage;
    progress.barPercentageText = &percentage;
    return progress;
}

// The power gauge, its fill a slider's that rises from the bottom.
PowerBar& BuildPowerBar(Pictures& pictures, engine::Transform& root) {
    // The gauge stands left of the shoot button: it spans -310 to -270 from the right edge and the
    // button starts at -250, so moving or widening either changes that 20-unit gap.
    const ui::Gauge gauge = ui::CreatePowerGauge(pictures, root, "PowerBar", "Fill",
                                                 Vec2(-290.0f, 160.0f), Vec2(40.0f, 230.0f));
    Entity& bar = gauge.frame;
    ui::Anchor(bar, Vec2(1.0f, 0.0f));
    // Shown only: no graphic catches the pointer, so a finger cannot set the charge.
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.direction = engine::Slider::Direction::BottomToTop;
    slider.minValue = 0.0f;
    slider.maxValue = 1.0f;
    slider.fillRect = gauge.fill.rectTransform();
    slider.SetValueWithoutNotify(0.0f);
    auto& power = bar.AddComponent<PowerBar>();
    power.fillBar = &slider;
    return power;
}

LiveItemContent& BuildLives(Pictures& pictures, engine::Transform& root,
                            GameController& controller) {
    const Vec2 icon(48.0f, 48.0f);
    const float spacing = 8.0f;
    // Room for five icons and the four gaps between them: 48 x 5 + 8 x 4 = 272. Half of it goes
    // into the row's x, 40 + 136 = 176, which leaves the left edge 40 from the canvas's side. The
    // layout gets the same spacing, so the two agree.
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
    // Without the picture the image is a plain rectangle, so it is tinted dark grey to still read
    // as an empty life under the red one.
    if (!back.picture) back.color = Color(0.3f, 0.3f, 0.3f, 0.8f);
    back.raycastTarget = false;
    Entity& full = ui::CreatePicture(item.transform(), "Fill", pictures.Find("life_full"),
                                     Vec2(0.0f), Vec2(0.0f), Color(0.9f, 0.2f, 0.2f, 1.0f));
    ui::Stretch(full);
    auto& life = item.AddComponent<LiveItem>();
    life.fillImage = full.GetComponent<engine::Image>();

    auto& lives = row.AddComponent<LiveItemContent>();
    // The content gets the component on the template, not an item in the row; no life is placed in
    // the row here.
    lives.liveItemPrototype = &life;
    lives.gameController = &controller;
    return lives;
}

// Dark text on the light panel picture; white on the dark rectangle drawn without it.
Color PanelTextColor(Pictures& pictures) {
    return pictures.Find("panel") ? Theme::hudPanelText : Theme::hudText;
}

LevelEndDialog& BuildLevelEndDialog(Pictures& pictures, engine::Transform& root,
                                    GameController& controller) {
    Entity& dialog =
        widgets::CreateImage(root, "LevelEndDialog", Vec2(0.0f), Vec2(0.0f), Theme::hudShade);
    // Hidden before its children are added; LevelEndDialog::Show activates it. The end of the
    // level is still noticed meanwhile because GameUIController sits on the canvas, not here.
    dialog.SetActive(false);
    ui::Stretch(dialog);  // the dimmed backdrop takes every touch while the dialog is open
    ui::CreatePicture(dialog.transform(), "Panel", pictures.Find("panel"), Vec2(0.0f, -10.0f),
                      Vec2(640.0f, 460.0f), Theme::hudPanel, true);
    Entity& ribbon =
        ui::CreatePicture(dialog.transform(), "Ribbon", pictures.Find("ribbon"), Vec2(0.0f, 215.0f),
                          Vec2(520.0f, 110.0f), Color(0.85f, 0.2f, 0.2f, 1.0f));
    // The stars share one parent so that Show can switch all three with a single call; in the loop
    // they stand at x = -100, 0 and 100, the middle one 10 higher.
    Entity& stars =
        widgets::CreatePanel(dialog.transform(), "Stars", Vec2(0.0f, 125.0f), Vec2(300.0f, 90.0f));
    for (int i = 0; i < 3; ++i)
        ui::CreatePicture(stars.transform(), "Star", pictures.Find("star_full"),
                          Vec2(-100.0f + 100.0f * i, i == 1 ? 10.0f : 0.0f), Vec2(84.0f, 84.0f),
                          Color(1.0f, 0.85f, 0.2f, 1.0f));
    engine::Text& message =
        ui::CreateLabel(dialog.transform(), "LevelEndMessageText", "", Vec2(0.0f, 0.0f),
                        Vec2(580.0f, 170.0f), 30, Theme::hudText);
    // This label lies on the panel, so its colour follows whether the panel picture was found; the
    // ribbon's labels keep hudText.
    message.color = PanelTextColor(pictures);
    // The ribbon reads "Level 4 > Level 5": this level's number, then the next one's, each after
    // its word.
    for (float side : {-1.0f, 1.0f}) {
        // The word is right-aligned and its number left-aligned, so they meet. On the left the
        // word's box ends at -175 + 55 = -120 and the number's starts at -74 - 40 = -114, a gap of
        // 6; the right side has the same gap, from 140 to 146.
        ui::CreateLabel(ribbon.transform(), side < 0 ? "CurrentLevelWord" : "NextLevelWord",
                        "Level", Vec2(side * 130.0f - 45.0f, 8.0f), Vec2(110.0f, 50.0f),
                        Theme::bodyFont + 4, Theme::hudText, engine::TextAnchor::MiddleRight);
    }
    // The indicator must be on the label's own entity, since it looks for its Text there and
    // writes the number on its first frame.
    ui::CreateLabel(ribbon.transform(), "CurrentLevelText", "", Vec2(-130.0f + 56.0f, 8.0f),
                    Vec2(80.0f, 60.0f), 40, Theme::hudText, engine::TextAnchor::MiddleLeft)
        .entity()
        .AddComponent<CurrentLevelIndicator>();
    ui::CreateLabel(ribbon.transform(), "LevelArrow", ">", Vec2(0.0f, 8.0f), Vec2(40.0f, 50.0f), 34,
                    Theme::hudText);
    ui::CreateLabel(ribbon.transform(), "NextLevelText", "", Vec2(130.0f + 56.0f, 8.0f),
                    Vec2(80.0f, 60.0f), 40, Theme::hudText, engine::TextAnchor::MiddleLeft)
        .entity()
        .AddComponent<NextLevelIndicator>();

    // In a row, the kit's buttons with their pictures as icons; LevelEndDialog::Show centres the
    // ones it shows.
    const Vec2 size(170.0f, 70.0f);
    // Of these positions only y lasts, as Show sets a new x for the buttons it shows. The width of
    // 170 must stay below kButtonSpacing, 190, or neighbours would touch; now 20 remain between
    // them.
    auto& restart = ui::CreateIconButton(dialog.transform(), "RestartButton", "Restart",
                                         pictures.Find("button_restart"), Vec2(0.0f, -150.0f), size,
                                         Theme::bodyFont);
    auto& menu = ui::CreateIconButton(dialog.transform(), "MainMenuButton", "Menu",
                                      pictures.Find("button_menu"), Vec2(-190.0f, -150.0f), size,
                                      Theme::bodyFont);
    auto& next = ui::CreateIconButton(dialog.transform(), "NextLevelButton", "Next",
                                      pictures.Find("button_next"), Vec2(190.0f, -150.0f), size,
                                      Theme::bodyFont);

    // LevelEndDialog::OnFirstFrame attaches its click handlers through these button links, so a
    // button linked later would do nothing when pressed.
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
    auto& resume = ui::CreateIconButton(dialog.transform(), "ContinueButton", "Continue",
                                        pictures.Find("button_play"), Vec2(0.0f, 20.0f),
                                        Vec2(260.0f, 84.0f), Theme::titleFont);
    // This button and the next keep fixed places under the continue button: centres at -105 and
    // 105 with a width of 190 leave 20 between them.
    auto& restart = ui::CreateIconButton(dialog.transform(), "PauseRestartButton", "Restart",
                                         pictures.Find("button_restart"), Vec2(-105.0f, -105.0f),
                                         Vec2(190.0f, 70.0f));
    auto& menu = ui::CreateIconButton(dialog.transform(), "PauseMainMenuButton", "Menu",
                                      pictures.Find("button_menu"), Vec2(105.0f, -105.0f),
                                      Vec2(190.0f, 70.0f));
    auto& d = dialog.AddComponent<PauseDialog>();
    d.continueButton = &resume;
    d.restartButton = &restart;
    d.mainMenuButton = &menu;
    d.levelName = &name;
    return d;
}

}  // namespace

// Takes references, so the game controller and the shot charge must exist before the HUD is built.
// The life template made on the way is not a child of the canvas, so removing the canvas does not
// remove it.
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
    score.outline = Theme::hudOutline;  // over the sky
    ui::Anchor(score.entity(), Vec2(0.5f, 1.0f));
    hud.scoreText = &score;
    hud.levelProgressBar = &BuildProgressBar(pictures, root);
    hud.liveItemContent = &BuildLives(pictures, root, gameController);
    hud.powerBar = &BuildPowerBar(pictures, root);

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

    // Measured from the lower left corner, opposite the shoot button at the lower right.
    MovementControlsLayout controls;
    controls.corner = Vec2(0.0f, 0.0f);
    controls.centre = Vec2(190.0f, 190.0f);
    MovementControls movement = BuildMovementControls(pictures, root, controls);
    // Buttons and joystick are both collected; GameUIController::OnFirstFrame activates one kind
    // or the other according to the manager's ControllerType.
    for (MovementButton* button : movement.buttons) hud.movementButtons.emplace_back(button);
    hud.joystick = movement.joystick;
    // The dialogs come after the controls, so their full-screen backdrops cover them and catch
    // touches meant for them.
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
    // The controller switches whole entities on, so it gets each button's entity rather than the
    // button.
    for (const auto& b : hud.movementButtons) ui.analogControllers.emplace_back(&b->entity());
    ui.shotCharge = &shotCharge;
    ui.pauseButton = &pause;
    ui.gameController = &gameController;
    hud.ui = &ui;
    // Copied out because hud is a local of this call: the lambda needs its own handle, and when
    // the dialog is gone the key does nothing here.
    engine::Ref<PauseDialog> pauseDialog = hud.pauseDialog;
    canvas.AddComponent<BackKey>().onBack = [pauseDialog] {
        if (PauseDialog* d = pauseDialog.get()) d->OnBack();
    };

    // Last, when the pictures of this HUD have all been asked for.
    pictures.Report("HUD of " + scene.name());
    return hud;
}

}  // namespace game
