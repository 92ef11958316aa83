/*
 * Builds the main menu: a camera circling a randomly dressed backdrop, a column of buttons, corner
 * icons, a row of promoted games and three dialogs. The UIController is created before the widgets
 * because its fields receive pointers to them as they are made. Some buttons are only handed to
 * it, while others have their click bound here through a handle tested at each press. The dialogs
 * are built complete and then hidden, and they come last on the canvas so that they lie over the
 * rest. The randomizer gets the sky and ground renderers with the materials and hidden buildings
 * it may pick from.
 */
#include "game/scenes/MenuScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetFactory.h"
#include "game/core/TimeScale.h"
#include "game/menu/CtrPanel.h"
#include "game/menu/MenuCameraAnimation.h"
#include "game/menu/MenuRandomizer.h"
#include "game/menu/SettingsDialog.h"
#include "game/menu/UIController.h"
#include "game/scenes/ClassicMenuScene.h"
#include "game/ui/Pictures.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"
#include "game/world/Materials.h"
#include "game/world/Shapes.h"

namespace game {

namespace {

using engine::Color;
using engine::Entity;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
namespace widgets = engine::widgets;

// Menu actions bound in the scene call the menu through a handle.
std::function<void()> Call(engine::Ref<UIController> menu, void (UIController::*action)()) {
    // Both the handle and the member pointer are copied into the handler, so it stays valid after
    // this function returns; once the menu is gone the handle is null and the press does nothing.
    return [menu, action] {
        if (UIController* m = menu.get()) (m->*action)();
    };
}

// The buildings that may stand behind the menu; each starts hidden.
std::vector<engine::Ref<Entity>> MakeBuildings(engine::Scene& scene) {
    // The three materials are made once and shared by the blocks of all the buildings, so altering
    // one at run time would recolour each building that uses it.
    auto brick = world::MaterialOr("Menu Brick", Color(0.78f, 0.42f, 0.28f, 1.0f));
    auto stone = world::MaterialOr("Menu Stone", Color(0.62f, 0.62f, 0.66f, 1.0f));
    auto wood = world::MaterialOr("Menu Wood", Color(0.70f, 0.52f, 0.30f, 1.0f));
    std::vector<engine::Ref<Entity>> buildings;

    // Six levels of four blocks. A block of 1.4 on a step of 1.5 leaves joints of 0.1, and the
    // first centre at 0.75 keeps the lowest block 0.05 clear of the ground.
    Entity& tower = scene.CreateEntity("Tower");
    for (int level = 0; level < 6; ++level)
        for (int side = 0; side < 4; ++side) {
            // The low bit of side picks the sign of x and its half of the range the sign of z, so
            // sides 0 to 3 cover the four corners at 0.75 from the axis.
            const float x = (side % 2 == 0 ? -1.0f : 1.0f) * 0.75f,
                        z = (side < 2 ? -1.0f : 1.0f) * 0.75f;
            // Each block is a child of its building's root, so that switching the root shows or
            // hides the building as one; a block left without the parent would always be visible.
            world::CreateShape(scene, "Block", engine::PrimitiveType::Cube,
                               level % 2 ? stone : brick,
                               {Vec3(x, 0.75f + 1.5f * level, z), Vec3(1.4f)}, &tower.transform());
        }

    // Level n is a square of 5 - n blocks a side, 25 + 16 + 9 + 4 + 1 = 55 in all. Subtracting (4
    // - level) / 2 centres each square: level 0 runs from -2 to 2, level 1 from -1.5 to 1.5. The
    // division must stay in floating point, or the odd levels would lose their half step and sit
    // off centre.
    Entity& pyramid = scene.CreateEntity("Pyramid");
    for (int level = 0; level < 5; ++level)
        for (int i = 0; i < 5 - level; ++i)
            for (int j = 0; j < 5 - level; ++j)
                world::CreateShape(
                    scene, "Block", engine::PrimitiveType::Cube, stone,
                    {Vec3(i - (4 - level) / 2.0f, 0.5f + level, j - (4 - level) / 2.0f),
                     Vec3(0.95f)},
                    &pyramid.transform());

    // Odd rows are shifted by half a block as in real brickwork: even rows run from x = -3.5 to
    // 3.5, odd ones from -3 to 4. Rows rise by 0.5 and blocks are 0.48 high, so a thin joint
    // remains.
    Entity& wall = scene.CreateEntity("Wall");
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 8; ++i)
            world::CreateShape(scene, "Block", engine::PrimitiveType::Cube, row % 2 ? wood : brick,
                               {Vec3(i * 1.0f - 3.5f + (row % 2) * 0.5f, 0.25f + row * 0.5f, 0.0f),
                                Vec3(0.95f, 0.48f, 0.6f)},
                               &wall.transform());

    // Only the roots are switched off and listed, after their blocks are in place. A new building
    // has to be added to this list, or it would stand in the scene permanently and never be
    // offered to the randomizer.
    for (Entity* b : {&tower, &pyramid, &wall}) {
        b->SetActive(false);
        buildings.emplace_back(b);
    }
    return buildings;
}

void BuildScenery(engine::Scene& scene) {
    // The point handed to the camera as its centre is 2 above the ground, nearer the middle of the
    // buildings than their feet.
    Entity& centre = scene.CreateEntity("Center");
    centre.transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));

    Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    // The starting place is 18 out from the centre's axis and 7 up, well inside the sky sphere.
    camera.transform().SetPosition(Vec3(0.0f, 7.0f, -18.0f));
    auto& cam = camera.AddComponent<engine::Camera>();
    auto& circling = camera.AddComponent<MenuCameraAnimation>();
    circling.m_centerOfTheWorld = &centre;
    circling.m_cam = &cam;

    // The sky and the ground are made with no material of their own, because the randomizer below
    // is given both renderers along with the materials to dress them in.
    Entity& sky = world::CreateShape(scene, "Sky", engine::PrimitiveType::Sphere, nullptr,
                                     {Vec3(0.0f), Vec3(400.0f)});
    Entity& ground = world::CreateShape(scene, "Ground", engine::PrimitiveType::Plane, nullptr,
                                        {Vec3(0.0f), Vec3(10.0f)});

    // The renderers and arrays are filled in after AddComponent returns, so the randomizer must
    // not choose while it is being added; it would find nothing to choose from.
    auto& randomizer = scene.CreateEntity("MenuRandomizer").AddComponent<MenuRandomizer>();
    randomizer.m_skyRenderer = sky.GetComponent<engine::MeshRenderer>();
    randomizer.m_groundRenderer = ground.GetComponent<engine::MeshRenderer>();
    randomizer.m_skyMaterialArray = {
        world::MaterialOr("Sky Day", Color(0.55f, 0.75f, 0.95f, 1.0f)),
        world::MaterialOr("Sky Dusk", Color(0.95f, 0.62f, 0.45f, 1.0f)),
        world::MaterialOr("Sky Night", Color(0.10f, 0.14f, 0.30f, 1.0f))};
    randomizer.m_groundMaterialArray = {
        world::MaterialOr("Ground Grass", Color(0.35f, 0.62f, 0.30f, 1.0f)),
        world::MaterialOr("Ground Sand", Color(0.86f, 0.78f, 0.55f, 1.0f)),
        // Snow a shade of blue-grey: white ground would swallow the white labels over it.
        world::MaterialOr("Ground Snow", Color(0.56f, 0.62f, 0.70f, 1.0f))};
    // The buildings arrive hidden, so none stands behind the menu until one is switched on.
    randomizer.m_buildingArray = MakeBuildings(scene);
}

// Fills in the menu's slider, toggle and button fields as it makes the widgets, so the controller
// must already exist. The modal has two parts: the plate holds the contents, and the layer is what
// gets shown, hidden and returned.
Entity& BuildSettingsPanel(Pictures& pictures, Transform& canvas, UIController& menu) {
    const ui::Modal modal =
        ui::CreateModal(pictures, canvas, "SettingsPanel", Vec2(620.0f, 460.0f));
    Transform& t = modal.plate;
    // The dialog behaviour goes on the layer, the entity that is switched, rather than on the
    // plate within it.
    modal.layer.AddComponent<SettingsDialog>();
    ui::CreateTitle(t, "SettingsTitle", "Settings", Vec2(0.0f, 185.0f));
    ui::CreateLabel(t, "VolumeLabel", "Volume", Vec2(-170.0f, 110.0f), Vec2(160.0f, 40.0f),
                    Theme::bodyFont, Theme::dark, engine::TextAnchor::MiddleLeft);
    // The slider, the toggles and the Privacy and Close buttons get no handler here. The
    // controller is given pointers to them, and giving them a second handler in this function
    // would make one press act twice if it binds its own.
    menu.volumeSlider =
        &ui::CreateSlider(t, "VolumeSlider", Vec2(90.0f, 110.0f), Vec2(300.0f, 24.0f));
    ui::CreateLabel(t, "ControlsLabel", "Camera control", Vec2(-130.0f, 40.0f), Vec2(240.0f, 40.0f),
                    Theme::bodyFont, Theme::dark, engine::TextAnchor::MiddleLeft);
    menu.joystickToggle = &ui::CreateToggle(t, "JoystickToggle", "Joystick", Vec2(-200.0f, -20.0f));
    menu.analogToggle = &ui::CreateToggle(t, "AnalogToggle", "Buttons", Vec2(60.0f, -20.0f));
    menu.privacyButton = &ui::CreateTextButton(t, "PrivacyButton", "Privacy",
                                               Vec2(-120.0f, -150.0f), Theme::dialogButton);
    menu.settingsCloseButton = &ui::CreateTextButton(t, "SettingsCloseButton", "Close",
                                                     Vec2(120.0f, -150.0f), Theme::dialogButton);
    // "Classic" has no field in the controller, so its click is bound on the spot and loads the
    // scene by name.
    ui::CreateTextButton(t, "ClassicButton", "Classic", Vec2(0.0f, -82.0f), Vec2(200.0f, 50.0f))
        .onClick.Add([] { engine::app().LoadScene(std::string_view(kClassicMenuSceneName)); });
    // Hidden only once it is complete, so the menu opens with no dialog over it.
    modal.layer.SetActive(false);
    return modal.layer;
}

// Needs no controller: the text is fixed and the close button is given the modal it belongs to.
// The caller hands the returned layer to the menu, which can then open it.
Entity& BuildPrivacyPanel(Pictures& pictures, Transform& canvas) {
    const ui::Modal modal = ui::CreateModal(pictures, canvas, "PrivacyPanel", Vec2(700.0f, 480.0f));
    ui::CreateTitle(modal.plate, "PrivacyTitle", "Privacy", Vec2(0.0f, 190.0f));
    ui::CreateLabel(modal.plate, "PrivacyText",
                    "Topple keeps your progress and settings on this device only.\n"
                    "Achievements and scores stay in your local player profile.\n"
                    "Buildings you upload are shared by name with other players.",
                    Vec2(0.0f, 20.0f), Vec2(640.0f, 240.0f), Theme::smallFont);
    ui::CreateCloseButton(modal, "PrivacyCloseButton", Vec2(0.0f, -165.0f));
    modal.layer.SetActive(false);
    return modal.layer;
}

// "How to play": a pager of panels, each named after what it teaches.
Entity& BuildHowToPlay(Pictures& pictures, Transform& canvas) {
    // The pager sits on the modal's layer and is given a container of pages and two arrows. All
    // pages share one place, so exactly one may be active at a time.
    const ui::Modal modal =
        ui::CreateModal(pictures, canvas, "HowToPlayPanel", Vec2(760.0f, 480.0f));
    Transform& t = modal.plate;
    auto& pager = modal.layer.AddComponent<CtrPanel>();
    // The title comes first: the pager takes the first label it finds as its title.
    ui::CreateTitle(t, "Title", "", Vec2(0.0f, 190.0f), Vec2(600.0f, 50.0f));
    // The pages get a container of their own, apart from the title, arrows and close button, so
    // that its children are pages and nothing else.
    Entity& pages = widgets::CreatePanel(t, "Pages", Vec2(0.0f, 10.0f), Vec2(600.0f, 280.0f));
    // One row of the table: the page's name, its words and the key its picture is looked up by.
    struct Page {
        std::string name, text, picture;
    };
    // A new row here is enough to add a page. The five balls, 42 points, 40 % and 1000 points are
    // plain words, not read from the game's rules, so a change to those rules has to be repeated
    // here.
    const std::vector<Page> panels = {
        {"Aim the cannon",
         "Turn the camera around\nthe building with the\njoystick or the arrows.\n"
         "The ball flies where\nthe camera looks.",
         "howto_aim"},
        {"Charge and fire",
         "Hold the shoot button\nto charge the shot,\nthen let go to fire.\n"
         "You have five balls\na level.",
         "howto_charge"},
        {"Knock it down",
         "Every block that falls\nscores 42 points. Topple\n40 % of the building to win;\n"
         "each ball left over\nadds 1000 points.",
         "howto_topple"}};
    for (size_t i = 0; i < panels.size(); ++i) {
        // The entity takes the heading as its name, and nothing on the page itself repeats it, so
        // renaming the entity would lose the heading.
        Entity& page = widgets::CreatePanel(pages.transform(), panels[i].name, Vec2(0.0f),
                                            Vec2(600.0f, 280.0f));
        // A picture of the step on the left, its words on the right.
        ui::CreatePicture(page.transform(), "Picture", pictures.Find(panels[i].picture),
                          Vec2(-140.0f, 0.0f), Vec2(260.0f, 195.0f), Theme::track);
        ui::CreateLabel(page.transform(), "Text", panels[i].text, Vec2(145.0f, 0.0f),
                        Vec2(280.0f, 260.0f), Theme::smallFont);
        // Only the first page starts active; the others would otherwise be drawn on top of it in
        // the same place.
        page.SetActive(i == 0);
    }
    // The container is handed over after its pages are in it, so the pager does not see a
    // half-filled set.
    pager.panelTransform = &pages;

    // The arrows flank "Close" under the pages, inside the plate's ring.
    engine::Ref<CtrPanel> handle(&pager);
    // The arrows sit at x = -250 and 250 on the same height as "Close" at 0. Each is 80 wide, so
    // their inner edges at -210 and 210 leave the middle free.
    engine::Button& back = ui::CreateTextButton(t, "ArrowBack", "<", Vec2(-250.0f, -165.0f),
                                                Vec2(80.0f, 60.0f), Theme::titleFont);
    back.onClick.Add([handle] {
        if (CtrPanel* p = handle.get()) p->Click_Prev();
    });
    engine::Button& next = ui::CreateTextButton(t, "ArrowNext", ">", Vec2(250.0f, -165.0f),
                                                Vec2(80.0f, 60.0f), Theme::titleFont);
    next.onClick.Add([handle] {
        if (CtrPanel* p = handle.get()) p->Click_Next();
    });
    // The clicks are bound above, while the pager gets the arrows as entities, which is what it
    // needs to show or hide them.
    pager.arrowBack = &back.entity();
    pager.arrowNext = &next.entity();
    ui::CreateCloseButton(modal, "HowToPlayCloseButton", Vec2(0.0f, -165.0f));
    // The layer goes off with its first page still marked active, so that page is there when the
    // layer is first switched on.
    modal.layer.SetActive(false);
    return modal.layer;
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    // The pause dialog comes back here with the game stopped.
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    // The scenery does not depend on the canvas or the controller, so it can be built ahead of
    // both.
    BuildScenery(scene);
    Pictures pictures;

    Entity& canvasEntity = widgets::CreateCanvas(scene, "Canvas");
    Transform& canvas = canvasEntity.transform();
    // Created ahead of the widgets, since the lines below store pointers in it and the bound
    // clicks copy the handle to it.
    auto& menu = scene.CreateEntity("UIController").AddComponent<UIController>();
    engine::Ref<UIController> self(&menu);

    // The menu stands on the left; the building behind it shows in the middle.
    Entity& plate =
        ui::CreatePlate(pictures, canvas, "MenuPlate", Vec2(220.0f, -10.0f), Vec2(380.0f, 560.0f));
    // Anchored to the left edge at half height, the plate's x of 220 is measured from that edge
    // and its y of -10 from the middle of the screen.
    ui::Anchor(plate, Vec2(0.0f, 0.5f));  // the left edge, whatever the screen's width
    Transform& column = plate.transform();
    ui::CreateLabel(column, "GameTitle", "TOPPLE", Vec2(0.0f, 200.0f), Vec2(340.0f, 100.0f), 72);
    // The four buttons of this column are only stored in the controller, with no click bound here,
    // unlike the icons further down. Their heights step down from 80 to -185 inside a plate 560
    // high.
    menu.playButton =
        &ui::CreateIconButton(column, "PlayButton", "Play", pictures.Find("button_play"),
                              Vec2(0.0f, 80.0f), Vec2(300.0f, 84.0f), Theme::titleFont);
    menu.buildButton =
        &ui::CreateIconButton(column, "BuildButton", "Build", pictures.Find("icon_build"),
                              Vec2(0.0f, -15.0f), Vec2(300.0f, 74.0f));
    menu.settingsButton = &ui::CreateIconButton(column, "SettingsButton", "Settings",
                                                pictures.Find("button_settings"),
                                                Vec2(0.0f, -100.0f), Vec2(300.0f, 74.0f));
    menu.quitButton =
        &ui::CreateIconButton(column, "QuitButton", "Quit", pictures.Find("button_close"),
                              Vec2(0.0f, -185.0f), Vec2(300.0f, 74.0f));

    // Round icons along the top right corner, each with its name under it.
    const float icon = 84.0f;
    // The three round icons stand at -420, -260 and -100 from the right edge. The step of 160
    // leaves 76 between icons of 84, room for the names under them.
    menu.achievementsButton = &ui::CreateLabelledIcon(canvas, "AchievementsButton", "Achievements",
                                                      pictures.Find("icon_achievements"),
                                                      Vec2(-420.0f, -70.0f), icon, Theme::button);
    // A single 1 sets both coordinates, which is the top right corner, so the negative offsets
    // lead left and down into the screen.
    ui::Anchor(menu.achievementsButton->entity(), Vec2(1.0f));  // the top right corner's row
    menu.achievementsButton->onClick.Add(Call(self, &UIController::ShowAchivements));
    menu.leaderboardsButton = &ui::CreateLabelledIcon(canvas, "LeaderboardButton", "Leaderboard",
                                                      pictures.Find("icon_leaderboard"),
                                                      Vec2(-260.0f, -70.0f), icon, Theme::button);
    ui::Anchor(menu.leaderboardsButton->entity(), Vec2(1.0f));
    menu.leaderboardsButton->onClick.Add(Call(self, &UIController::ShowLeaderboard));

    Entity& more = ui::CreatePlate(pictures, canvas, "MoreGamesPlate", Vec2(-420.0f, 75.0f),
                                   Vec2(820.0f, 130.0f));
    ui::Anchor(more, Vec2(1.0f, 0.0f));  // the bottom right corner
    ui::CreatePicture(more.transform(), "MoreGamesIcon", pictures.Find("icon_more_games"),
                      Vec2(-90.0f, 38.0f), Vec2(30.0f), Theme::button);
    ui::CreateLabel(more.transform(), "MoreGamesLabel", "More games", Vec2(10.0f, 38.0f),
                    Vec2(200.0f, 34.0f), Theme::smallFont);
    // Each row gives a button's label and the controller's operation behind it; the entity name is
    // the label with "Button" added.
    const std::vector<std::pair<std::string, void (UIController::*)()>> promoted = {
        {"Orvel", &UIController::GetOrvel},
        {"Kelbo", &UIController::GetKelbo},
        {"Wendrix", &UIController::GetWendrix},
        {"Plimo", &UIController::GetPlimo}};
    // The buttons stand at -300, -100, 100 and 300. With a width of 180 the outer edges reach 390
    // from the middle, inside the plate's 410, so a fifth button would not fit at this step.
    for (size_t i = 0; i < promoted.size(); ++i) {
        engine::Button& b =
            ui::CreateTextButton(more.transform(), promoted[i].first + "Button", promoted[i].first,
                                 Vec2(-300.0f + 200.0f * static_cast<float>(i), -14.0f),
                                 Vec2(180.0f, 56.0f), Theme::smallFont);
        b.onClick.Add(Call(self, promoted[i].second));
    }

    // Made before the dialogs, so that an open dialog covers it.
    engine::Button& help =
        ui::CreateLabelledIcon(canvas, "HowToPlayButton", "How to play", pictures.Find("icon_help"),
                               Vec2(-100.0f, -70.0f), icon, Theme::button);
    ui::Anchor(help.entity(), Vec2(1.0f));
    // The panel is built before the click is bound because the handler needs a handle to it. The
    // help button opens the panel directly, so the controller has no part in it.
    Entity& howToPlay = BuildHowToPlay(pictures, canvas);
    help.onClick.Add([panel = engine::Ref<Entity>(&howToPlay)] {
        if (Entity* p = panel.get()) p->SetActive(true);
    });

    // Both functions return the hidden layer, and storing it is what lets the controller open the
    // dialog. The settings call also fills in the controller's slider, toggle and button fields.
    menu.settingsPanel = &BuildSettingsPanel(pictures, canvas, menu);
    menu.privacyPanel = &BuildPrivacyPanel(pictures, canvas);
    // Reported after the dialogs, because they ask the same Pictures object for their pictures.
    pictures.Report("Menu");
}

}  // namespace game
