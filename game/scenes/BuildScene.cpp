/*
 * Assembles two scenes in code: the building editor and a small test scene that shares its ground
 * and grid. For the editor, one controller entity carries the editing components, and the panel
 * builders wire buttons to them through Refs that are tested at the click. Parts that the storage
 * code needs are gathered in one BuildSceneStorageParts, which is handed over only after the
 * panels exist. Canvas children are created in drawing order, so moving a builder call changes
 * what covers what. The grid is framed last, from the margins the panels take up.
 */
#include "game/scenes/BuildScene.h"
#include "game/core/BackKey.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetFactory.h"
#include "game/classic/ClassicCannon.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/CameraControlsChoice.h"
#include "game/editor/ElementTemplates.h"
#include "game/editor/GridFraming.h"
#include "game/editor/LeaveQuestion.h"
#include "game/editor/UIHandler.h"
#include "game/editor/cellBG.h"
#include "game/editor/createCube.h"
#include "game/editor/finish.h"
#include "game/editor/instructionPanelPref.h"
#include "game/editor/loadingAnim.h"
#include "game/editor/objectCreationFromPanel.h"
#include "game/editor/placeCube.h"
#include "game/editor/rayCast.h"
#include "game/editor/summonBuilding.h"
#include "game/hud/MovementControls.h"
#include "game/play/FixedJoystick.h"
#include "game/play/MovementButton.h"
#include "game/play/cameraMovement.h"
#include "game/scenes/BuildSceneStorage.h"
#include "game/scenes/PaletteEditorScene.h"
#include "game/storage/saveBuilding.h"
#include "game/ui/Pictures.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"
#include "game/world/Shapes.h"

namespace game {

namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using engine::Vec3;
namespace widgets = engine::widgets;

// The element panel and the editor's quieter buttons, on the scene behind them.
const Color kPanel(0.12f, 0.14f, 0.18f, 0.8f);
const Color kQuiet(0.36f, 0.42f, 0.52f, 1.0f);
const Color kGo(0.25f, 0.62f, 0.3f, 1.0f);

// The grid's middle: cells run from x = -4.405 and z = -4.295, 1 and 1.15 apart.
const Vec3 kGridCentre(0.595f, 0.0f, 1.455f);
// Shared by the Land cube and the cannon, so that both agree on where the ground is. The cube is 1
// high, so BuildWorld centres it at -0.5 to bring its upper face to this height.
constexpr float kGroundTop = 0.0f;

// A text button of the theme, in another colour with light text where it is not the main action.
engine::Button& Button(engine::Transform& parent, std::string name, std::string label, Vec2 at,
                       Vec2 size, std::optional<Color> color = std::nullopt) {
    engine::Button& b = ui::CreateTextButton(parent, std::move(name), std::move(label), at, size);
    // Without a colour the theme's look stays untouched. With one, the label must be child 0 of
    // the button, because its text is recoloured to stay readable on the new background;
    // ElementButton relies on the same child order.
    if (color) {
        b.GetComponent<engine::Image>()->color = *color;
        b.entity().transform().GetChild(0).entity().GetComponent<engine::Text>()->color =
            Theme::light;
    }
    return b;
}

// An element's button: its picture over its caption.
engine::Button& ElementButton(Pictures& pictures, engine::Transform& parent, std::string name,
                              std::string caption, const char* picture, Vec2 at, Vec2 size) {
    engine::Button& b = Button(parent, std::move(name), std::move(caption), at, size, kQuiet);
    engine::Transform& t = b.entity().transform();
    auto* text = t.GetChild(0).entity().GetComponent<engine::Text>();
    text->fontSize = Theme::smallFont - 6;
    auto* r = text->rectTransform();
    // Both anchors lie on the button's bottom edge, so the caption takes the button's full width
    // whatever its size; it is 26 high and starts 2 above that edge.
    r->anchorMin = Vec2(0.0f);
    r->anchorMax = Vec2(1.0f, 0.0f);
    r->pivot = Vec2(0.5f, 0.0f);
    r->sizeDelta = Vec2(0.0f, 26.0f);
    r->anchoredPosition = Vec2(0.0f, 2.0f);
    // The picture is a square sized from the button's height, less 30 for the caption: a button 86
    // high gets a picture of 56, raised by 10 from the middle.
    ui::CreatePicture(t, "Icon", pictures.Find(picture), Vec2(0.0f, 10.0f), Vec2(size.y - 30.0f),
                      kQuiet);
    return b;
}

void OnClick(engine::Button& b, std::function<void()> f) {
    b.onClick.Add(std::move(f));
}

// Used by both scenes. The cameraMovement controller speaks of "Target" and "Land" by these names,
// so keep them when changing the entities.
void BuildWorld(engine::Scene& scene) {
    world::CreateSolidShape(
        scene, "Land", engine::PrimitiveType::Cube,
        engine::app().resources().Load<engine::Material>("Field"),
        {{kGridCentre.x, kGroundTop - 0.5f, kGridCentre.z}, {40.0f, 1.0f, 40.0f}});
    scene.CreateEntity("Target").transform().SetPosition(kGridCentre);
    scene.CreateEntity("Grid").AddComponent<cellBG>();
}

// The grid in the part of the screen that the panels leave: the element panel on the left, the
// camera controls on the right, the Place and Undo buttons below, the top row of buttons.
void FrameGrid(Entity& camera, engine::Canvas& canvas, Vec3 cellSize) {
    auto& framing = camera.AddComponent<GridFraming>();
    framing.camera = camera.GetComponent<engine::Camera>();
    framing.canvas = &canvas;
    framing.target = kGridCentre;
    const int last = cellBG::cellNumber - 1;
    const Vec3 half = 0.5f * cellSize;
    // The corner cells' positions are pushed outwards by half a cell, so the box holds whole cells
    // and not just their middles. With cells 1 wide and the first at x = -4.405, the box would
    // begin at -4.905.
    framing.grid = engine::Bounds::FromMinMax(cellBG::CellPosition(0, 0) - half,
                                              cellBG::CellPosition(last, last) + half);
    // Each margin is the far edge of the widgets on that side plus 10. Left: the panel's 100 + 85
    // = 185. Right: the controls' 150 + 80 + 36 = 266. Bottom: Place's 60 + 38 = 98. Top: the
    // button row's 50 + 32 = 82. Moving or resizing those widgets means changing these numbers
    // too.
    framing.left = 195.0f;
    framing.right = 276.0f;
    framing.bottom = 108.0f;
    framing.top = 92.0f;
}

// Starts the camera at (0.595, 6.5, -9.045), above the grid's middle and back along z. The
// returned entity is later used for the cannon and the framing, and its cameraMovement is what the
// on-screen controls drive.
Entity& BuildCamera(engine::Scene& scene) {
    Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    camera.transform().SetPosition(kGridCentre + Vec3(0.0f, 6.5f, -10.5f));
    camera.AddComponent<engine::Camera>();
    auto& orbit = camera.AddComponent<cameraMovement>();
    orbit.cam = &camera;
    return camera;
}

// One row of the button table. The action receives both creators because the cube comes from
// createCube and the other shapes from objectCreationFromPanel; a row simply ignores the one it
// does not need.
struct Element {
    const char* name;
    const char* caption;
    const char* picture;
    std::function<void(createCube&, objectCreationFromPanel&)> create;
};

// The element buttons, and under them the finish button, which goes with the panel.
void BuildElementPanel(Pictures& pictures, engine::Transform& root, createCube& cubes,
                       objectCreationFromPanel& panel, finish& finisher, LeaveQuestion& question) {
    Entity& scroll =
        widgets::CreateImage(root, "ScrollView", Vec2(100.0f, 0.0f), Vec2(170.0f, 690.0f), kPanel);
    // Anchored to the middle of the left edge, so the panel's 170 width runs from 15 to 185 and
    // its height from -345 to 345 about the screen's middle.
    ui::Anchor(scroll, Vec2(0.0f, 0.5f));
    const Element buttons[] = {
        {"CubeButton", "Cube", "element_cube", [](createCube& c, auto&) { c.cube(); }},
        {"TriangleButton", "Triangle", "element_triangle",
         [](auto&, objectCreationFromPanel& p) { p.createTriangle(); }},
        {"TriangleLongButton", "Long triangle", "element_triangle_long",
         [](auto&, objectCreationFromPanel& p) { p.createTriangleLong(); }},
        {"RectangleButton", "Slab", "element_rectangle",
         [](auto&, objectCreationFromPanel& p) { p.createRectangle(); }},
        {"CylinderButton", "Cylinder", "element_cylinder",
         [](auto&, objectCreationFromPanel& p) { p.createCylinder(); }},
        {"CylinderLongButton", "Tall cylinder", "element_cylinder_long",
         [](auto&, objectCreationFromPanel& p) { p.createCylinderLong(); }},
    };
    // Six buttons, 86 high and 92 apart, leave gaps of 6: their middles go from 290 down to -170,
    // and the last ends at -213. Palette below it covers -216 to -256 and Finish -258 to -328,
    // inside the panel's bottom at -345. A seventh element would run into Palette.
    float y = 290.0f;
    for (const Element& b : buttons) {
        auto& button = ElementButton(pictures, scroll.transform(), b.name, b.caption, b.picture,
                                     Vec2(0.0f, y), Vec2(146.0f, 86.0f));
        engine::Ref<createCube> c = &cubes;
        engine::Ref<objectCreationFromPanel> p = &panel;
        // The action is copied into the handler because the `buttons` table is local and is gone
        // when this function returns; capturing `b` by reference would leave the click with a
        // dangling reference.
        OnClick(button, [c, p, create = b.create] {
            if (c && p) create(*c, *p);
        });
        y -= 92.0f;
    }
    auto& palette = Button(scroll.transform(), "PaletteButton", "Palette", Vec2(0.0f, -236.0f),
                           Vec2(146.0f, 40.0f));
    engine::Ref<LeaveQuestion> leave = &question;
    // Loading the palette editor drops this scene, so the load is passed to the question as the
    // thing to do on leaving instead of being run directly.
    OnClick(palette, [leave] {
        if (leave)
            leave->Leave([] { engine::app().LoadScene(std::string_view(kPaletteEditorScene)); });
    });
    auto& done = Button(scroll.transform(), "FinishButton", "Finish", Vec2(0.0f, -293.0f),
                        Vec2(146.0f, 70.0f), kGo);
    engine::Ref<finish> finishRef = &finisher;
    OnClick(done, [finishRef] {
        if (finishRef) finishRef->finishLevel();
    });
}

// Asked before leaving with a building that was not saved.
Entity& BuildLeavePanel(Pictures& pictures, engine::Transform& root, LeaveQuestion& question) {
    const ui::Modal modal = ui::CreateModal(pictures, root, "LeavePanel", Vec2(600.0f, 280.0f));
    ui::CreateTitle(modal.plate, "LeaveTitle", LeaveQuestion::kQuestion, Vec2(0.0f, 60.0f));
    auto& leave = Button(modal.plate, "LeaveConfirmButton", "Leave", Vec2(-120.0f, -60.0f),
                         Theme::dialogButton, kQuiet);
    auto& stay =
        Button(modal.plate, "LeaveCancelButton", "Stay", Vec2(120.0f, -60.0f), Theme::dialogButton);
    engine::Ref<LeaveQuestion> q = &question;
    OnClick(leave, [q] {
        if (q) q->Confirm();
    });
    OnClick(stay, [q] {
        if (q) q->Stay();
    });
    // The question holds the whole layer, shade included, and not just the plate. It starts
    // hidden, and both answers go back to the question, which owns what happens next.
    question.panel = &modal.layer;
    modal.layer.SetActive(false);
    return modal.layer;
}

// The level's camera controls, turning the camera about the grid's centre: the movement
// buttons or the joystick, whichever the player chose, on the right above the fire control.
void BuildCameraControls(Pictures& pictures, engine::Scene& scene, engine::Transform& root,
                         cameraMovement& orbit) {
    // Both control schemes are built, whatever the player chose. CameraControlsChoice receives the
    // buttons as a list and the joystick as one entity, so that it can tell the two schemes apart.
    auto& choice = scene.CreateEntity("CameraControls").AddComponent<CameraControlsChoice>();
    MovementControlsLayout layout;
    layout.corner = Vec2(1.0f, 0.0f);
    layout.centre = Vec2(-150.0f, 390.0f);
    layout.buttonSpacing = 80.0f;
    layout.buttonSize = 72.0f;
    layout.buttonFallback = Theme::hudButton;
    layout.stickSize = 220.0f;
    layout.knobSize = 90.0f;
    MovementControls controls = BuildMovementControls(pictures, root, layout);
    // Buttons and joystick drive the same cameraMovement, the one on this scene's camera; a
    // control added here needs the same link to have something to move.
    for (MovementButton* button : controls.buttons) {
        button->cameraMovement = &orbit;
        choice.analogControls.emplace_back(&button->entity());
    }
    controls.joystick->cameraMovement = &orbit;
    choice.joystick = &controls.joystick->entity();
}

// The save, load and shared-list dialogs: a shade over the scene (the named entity) holding a
// plate. The storage code fills the lists and binds the buttons, which come into `parts`.
void BuildSavePanel(Pictures& pictures, engine::Transform& root, BuildSceneStorageParts& parts) {
    // The layer is not hidden here, unlike the leave panel: it goes to the storage code through
    // `parts`, along with the plate and the two buttons.
    const ui::Modal modal = ui::CreateModal(pictures, root, "SavePanel", Vec2(600.0f, 320.0f));
    ui::CreateTitle(modal.plate, "SaveTitle", "Save the building", Vec2(0.0f, 110.0f));
    Entity& name =
        widgets::CreateTextField(modal.plate, "BuildingSaveName", "Building name",
                                 Vec2(0.0f, 15.0f), Vec2(480.0f, 64.0f), Theme::bodyFont);
    name.GetComponent<engine::Image>()->color = Theme::light;
    name.GetComponent<engine::TextField>()->maxLength = 40;
    parts.save =
        &Button(modal.plate, "SaveButton", "Save", Vec2(-120.0f, -95.0f), Theme::dialogButton)
             .entity();
    parts.saveCancel = &Button(modal.plate, "CancelButton", "Cancel", Vec2(120.0f, -95.0f),
                               Theme::dialogButton, kQuiet)
                            .entity();
    parts.savePlate = &modal.plate.entity();
    parts.savePanel = &modal.layer;
}

// A save's outcome, under the Save button where the player's eyes are when the save panel
// closes; shown by the library while it has something to say.
Entity& BuildSaveResult(engine::Transform& root) {
    // Anchored to the top right corner, the box spans 15 to 585 from the right edge and 94 to 138
    // from the top, which puts it 12 below the button row that ends at 82. It starts hidden with
    // an empty text.
    Entity& box = ui::CreatePicture(root, "SaveResult", nullptr, Vec2(-300.0f, -116.0f),
                                    Vec2(570.0f, 44.0f), Theme::hudShade);
    ui::Anchor(box, Vec2(1.0f, 1.0f));
    ui::CreateLabel(box.transform(), "SaveResultText", "", Vec2(0.0f), Vec2(550.0f, 40.0f),
                    Theme::smallFont, Theme::light);
    box.SetActive(false);
    return box;
}

// The three entities of a list dialog that the storage code needs. They are references, so the
// struct cannot be empty or reassigned, and the entities belong to the scene.
struct ListPanel {
    Entity& layer;
    Entity& list;
    Entity& cancel;
};

// A list dialog: its title, the list's area and Cancel, inside the ring of the plate's picture
// (its inner edge 271 above and 257 below the middle). The area holds the library's ten rows,
// 30 apart from 75 below its top.
ListPanel BuildListPanel(Pictures& pictures, engine::Transform& root, const char* name,
                         const char* title, const char* list, const char* cancel) {
    const ui::Modal modal = ui::CreateModal(pictures, root, name, Vec2(600.0f, 620.0f));
    ui::CreateTitle(modal.plate, std::string(name) + "Title", title, Vec2(0.0f, 232.0f));
    // The area runs from 200 down to -160 on the plate. Its first row lies at 200 - 75 = 125 and
    // the tenth at 125 - 9 * 30 = -145, still above the bottom; an eleventh at -175 would fall
    // outside.
    Entity& panel =
        widgets::CreatePanel(modal.plate, list, Vec2(0.0f, 20.0f), Vec2(520.0f, 360.0f));
    auto& button =
        Button(modal.plate, cancel, "Cancel", Vec2(0.0f, -213.0f), Theme::dialogButton, kQuiet);
    return {modal.layer, panel, button.entity()};
}

Entity& BuildLoadingPanel(Pictures& pictures, engine::Transform& root) {
    Entity& panel = ui::CreateShade(root, "LoadingAnimPanel2", Theme::hudShade);
    Entity& picture = ui::CreatePicture(panel.transform(), "LoadingImage", pictures.Find("loading"),
                                        Vec2(0.0f), Vec2(128.0f), Theme::light);
    // The component sits on the shade and is pointed at the picture's Image, so replacing the
    // picture means setting this link again.
    auto& spin = panel.AddComponent<loadingAnim>();
    spin.loadingImage = picture.GetComponent<engine::Image>();
    spin.rotationSpeed = -240.0f;
    return panel;
}

// A plate over the middle, not a dialog: the editor stays usable around it.
Entity& BuildInstructionPanel(Pictures& pictures, engine::Transform& root,
                              instructionPanelPref& pref) {
    Entity& panel = ui::CreatePlate(pictures, root, "InstructionPanel", Vec2(-40.0f, 20.0f),
                                    Vec2(760.0f, 440.0f));
    engine::Transform& plate = panel.transform();
    ui::CreateTitle(plate, "InstructionTitle", "How to build", Vec2(0.0f, 170.0f));
    ui::CreateLabel(plate, "InstructionText",
                    "Tap an element on the left: it appears on a free cell.\n"
                    "Hold a finger (or the mouse button) on the grid and move:\n"
                    "it follows, onto the top of what stands there. Press Place\n"
                    "(or tap the next element) to fix it; Undo takes it back.\n"
                    "Turn the view with the arrows or the joystick. Then press\n"
                    "Finish, hold the fire button and let go to shoot.",
                    Vec2(0.0f, 15.0f), Vec2(640.0f, 230.0f), Theme::smallFont, Theme::dark,
                    engine::TextAnchor::MiddleLeft);
    auto& close = Button(plate, "InstructionCloseButton", "Close", Vec2(-150.0f, -150.0f),
                         Theme::dialogButton);
    engine::Ref<Entity> self = &panel;
    // Close only hides the panel for now, while the other button goes through
    // instructionPanelPref::setPref, which is why that component is given the panel below.
    OnClick(close, [self] {
        if (self) self->SetActive(false);
    });
    auto& never = Button(plate, "DontShowAgainButton", "Don't show again", Vec2(150.0f, -150.0f),
                         Vec2(280.0f, 60.0f), kQuiet);
    engine::Ref<instructionPanelPref> p = &pref;
    OnClick(never, [p] {
        if (p) p->setPref();
    });
    pref.instructionsPanel = &panel;
    return panel;
}

// The classic cannon "Cylinder" under the camera and its fire control "bonba", unlimited, with
// the power bar and the crosshair moved under the fire control so that they show with it.
void BuildCannon(engine::Scene& scene, Entity& camera, engine::Transform& root) {
    ClassicCannonParts parts =
        BuildClassicCannon(scene, camera.transform(), root, 1.0f, kGroundTop);
    // The editor is for trying out a building, so shots are not counted down here as a limit.
    parts.cannonBomb->limitedBalls = false;
    auto* fire = parts.fireButton->entity().GetComponent<engine::RectTransform>();
    for (Entity* e : {parts.powerBarFrame.get(), parts.crosshair.get()}) {
        auto* r = e->GetComponent<engine::RectTransform>();
        e->transform().SetParent(&fire->transform(), false);
        // The positions were offsets within the old parent, so the fire control's own offset is
        // taken away to keep the layout. For example, a bar at (-100, 200) with the fire control
        // at (-150, 120) ends at (50, 80).
        r->anchoredPosition -= fire->anchoredPosition;
    }
}

}  // namespace

void BuildBuildScene(engine::Scene& scene) {
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    // Read once and used twice: the templates are made from it here, and its cell size sets the
    // framed box at the end, so elements and framing follow the same catalogue.
    const ElementCatalog catalog = ElementTemplates::Read(ElementTemplates::DefaultPath());
    ElementTemplates::Create(catalog);
    BuildWorld(scene);
    Entity& camera = BuildCamera(scene);

    // The editing components share this entity, and the storage code receives it too, which lets
    // the saveBuilding lookup near the end find its component beside them.
    Entity& controller = scene.CreateEntity("BuildController");
    auto& cubes = controller.AddComponent<createCube>();
    auto& panelCreation = controller.AddComponent<objectCreationFromPanel>();
    auto& place = controller.AddComponent<placeCube>();
    auto& finisher = controller.AddComponent<finish>();
    auto& handler = controller.AddComponent<UIHandler>();
    auto& pref = controller.AddComponent<instructionPanelPref>();
    auto& question = controller.AddComponent<LeaveQuestion>();

    // One Pictures serves the panels built below, so its report at the end covers the lookups of
    // the whole scene.
    Pictures pictures;
    Entity& canvas = widgets::CreateCanvas(scene, "Canvas");
    engine::Transform& root = canvas.transform();
    BuildElementPanel(pictures, root, cubes, panelCreation, finisher, question);
    // The dereference relies on BuildCamera having added a cameraMovement to this entity.
    BuildCameraControls(pictures, scene, root, *camera.GetComponent<cameraMovement>());

    auto& placeButton = Button(root, "Place", "Place", Vec2(0.0f, 60.0f), Vec2(220.0f, 76.0f));
    ui::Anchor(placeButton.entity(), Vec2(0.5f, 0.0f));
    engine::Ref<placeCube> placeRef = &place;
    OnClick(placeButton, [placeRef] {
        if (placeRef) placeRef->place();
    });
    // The button's name is taken from finish, so the two stay in agreement if it changes.
    auto& undo =
        Button(root, finish::UNDO_BUTTON, "Undo", Vec2(-210.0f, 54.0f), Vec2(150.0f, 64.0f));
    ui::Anchor(undo.entity(), Vec2(0.5f, 0.0f));
    // Undo is a static call, so this handler needs no Ref to a component.
    OnClick(undo, [] { BuildingElements::Undo(); });
    auto& menu = Button(root, "MenuButton", "Menu", Vec2(-80.0f, -50.0f), Vec2(130.0f, 64.0f));
    ui::Anchor(menu.entity(), Vec2(1.0f, 1.0f));
    engine::Ref<LeaveQuestion> leave = &question;
    OnClick(menu, [leave] {
        // Leaving the editor is no level ending: it goes straight to the menu.
        if (leave)
            leave->Leave([] {
                // The manager is looked up at the click rather than captured, and without one
                // nothing is loaded.
                if (GameManager* gm = GameManager::Instance()) gm->LoadLevel(Constants::MENU_INDEX);
            });
    });
    // BackKey is given the Menu button itself, whose handler asks the leave question first.
    controller.AddComponent<BackKey>().button = &menu;
    // Bound and shown by AddBuildSceneStorage.
    BuildSceneStorageParts storage;
    storage.controller = &controller;
    // `part` is a reference to a field of `storage`, so the loop fills the storage parts in place.
    // A plain Ref here would receive the button and leave `storage` without it.
    struct Open {
        engine::Ref<Entity>& part;
        const char* name;
        const char* caption;
    } opens[] = {{storage.openSave, "OpenSaveButton", "Save"},
                 {storage.openLoad, "OpenLoadButton", "Load"},
                 {storage.online, "OnlineButton", "Online"}};
    // The row grows leftwards from Menu at -80: Save at -230, Load at -375 and Online at -520.
    // Buttons 130 wide at steps of 145 leave gaps of 15.
    float x = -230.0f;
    for (const Open& open : opens) {
        auto& b = Button(root, open.name, open.caption, Vec2(x, -50.0f), Vec2(130.0f, 64.0f));
        ui::Anchor(b.entity(), Vec2(1.0f, 1.0f));
        b.entity().SetActive(false);
        open.part = &b.entity();
        x -= 145.0f;
    }
    // Under the dialogs, which it has nothing to say over.
    storage.saveResult = &BuildSaveResult(root);

    BuildCannon(scene, camera, root);
    // Child order is drawing order: the dialogs over the instructions.
    handler.instructionPanel = &BuildInstructionPanel(pictures, root, pref);
    // The finish component and the UI handler must hold the same panel, so it is copied from the
    // handler and not built twice.
    finisher.instructionPanel = handler.instructionPanel;
    BuildSavePanel(pictures, root, storage);
    // This Cancel has the same name as the save panel's, so a search by name alone could not tell
    // them apart; the entity itself is passed on instead.
    const ListPanel load =
        BuildListPanel(pictures, root, "LoadPanel", "Load a building", "LoadList", "CancelButton");
    storage.loadList = &load.list;
    storage.loadPanel = &load.layer;
    storage.loadCancel = &load.cancel;
    const ListPanel shared = BuildListPanel(pictures, root, "Building List", "Shared buildings",
                                            "BuildingListContent", "BuildingListCancelButton");
    storage.sharedList = &shared.list;
    storage.listCancel = &shared.cancel;
    storage.buildingList = &shared.layer;
    storage.loadingPanel = &BuildLoadingPanel(pictures, root);
    BuildLeavePanel(pictures, root, question);
    // Comes after the last panel builder, so that no picture lookup is left out of the report.
    pictures.Report("Build Scene");
    // The parts must be filled in by now: the dialogs' entities, the hidden buttons and the
    // controller are all handed over in this one call.
    AddBuildSceneStorage(storage);
    // Looked up only after AddBuildSceneStorage, and allowed to be absent. Telling the question
    // about a save is what lets it know the building no longer counts as unsaved.
    if (auto* library = controller.GetComponent<saveBuilding>()) {
        engine::Ref<LeaveQuestion> q = &question;
        library->onSaved.Add([q] {
            if (q) q->Saved();
        });
    }
    FrameGrid(camera, *canvas.GetComponent<engine::Canvas>(), catalog.cellSize);
}

// A bare scene with the shared ground and grid, a fixed camera and a summonBuilding; it has no
// canvas, controller or storage.
void BuildBuildingTestScene(engine::Scene& scene) {
    BuildWorld(scene);
    Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    // The camera stands over the Land, which spans x from -19.405 to 20.595, and looks along z: 26
    // ahead and 5 down, a tilt of about 11 degrees.
    camera.transform().SetPosition({17.0f, 9.0f, -14.0f});
    camera.transform().LookAt({17.0f, 4.0f, 12.0f});
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<rayCast>();
    scene.CreateEntity("Summoner").AddComponent<summonBuilding>();
}

}  // namespace game
