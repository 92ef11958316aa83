#include "game/scenes/BuildScene.h"

#include <functional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetFactory.h"
#include "game/classic/ClassicCannon.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"
#include "game/editor/CameraControlsChoice.h"
#include "game/editor/ElementTemplates.h"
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
#include "game/play/FixedJoystick.h"
#include "game/play/MovementButton.h"
#include "game/play/cameraMovement.h"

namespace game {

namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using engine::Vec3;
namespace widgets = engine::widgets;

const Color kPanel(0.12f, 0.14f, 0.18f, 0.86f);
const Color kButton(0.96f, 0.62f, 0.18f, 1.0f);
const Color kQuiet(0.36f, 0.42f, 0.52f, 1.0f);
const Color kWhite(1.0f);

// The grid's middle: cells run from x = -4.405 and z = -4.295, 1 and 1.15 apart.
const Vec3 kGridCentre(0.595f, 0.0f, 1.455f);

std::shared_ptr<engine::Picture> Picture(const std::string& name) {
    auto p = engine::app().resources().Load<engine::Picture>(name);
    if (!p) engine::Log::Warning("Build Scene: the picture \"" + name + "\" is missing");
    return p;
}

void Anchor(Entity& e, Vec2 anchor) {
    auto* r = e.GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
}

Entity& Label(engine::Transform& parent, std::string name, std::string text, Vec2 position,
              Vec2 size, int fontSize, Color color = kWhite) {
    Entity& e =
        widgets::CreateText(parent, std::move(name), std::move(text), position, size, fontSize);
    auto* t = e.GetComponent<engine::Text>();
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = color;
    return e;
}

// A button with a caption, or with a picture and a caption under it.
template <class B = engine::Button>
B& MakeButton(engine::Transform& parent, std::string name, std::string caption, Vec2 position,
              Vec2 size, Color color, const std::string& picture = "") {
    Entity& e = widgets::CreateButton<B>(parent, std::move(name), caption, position, size);
    auto* image = e.GetComponent<engine::Image>();
    image->color = color;
    auto* text = e.transform().GetChild(0).entity().GetComponent<engine::Text>();
    text->color = kWhite;
    text->fontSize = 22;
    text->fontStyle = engine::FontStyle::Bold;
    if (!picture.empty()) {
        Entity& icon = widgets::CreateImage(e.transform(), "Icon", Vec2(0.0f, 10.0f),
                                            Vec2(size.y - 30.0f), kWhite);
        icon.GetComponent<engine::Image>()->picture = Picture(picture);
        icon.GetComponent<engine::Image>()->raycastTarget = false;
        auto* r = text->rectTransform();
        r->anchorMin = Vec2(0.0f);
        r->anchorMax = Vec2(1.0f, 0.0f);
        r->pivot = Vec2(0.5f, 0.0f);
        r->sizeDelta = Vec2(0.0f, 26.0f);
        r->anchoredPosition = Vec2(0.0f, 2.0f);
        text->fontSize = 16;
    }
    return *e.GetComponent<B>();
}

Entity& Panel(engine::Transform& parent, std::string name, Vec2 size, const std::string& title) {
    Entity& panel = widgets::CreateImage(parent, std::move(name), Vec2(0.0f), size, kPanel);
    Label(panel.transform(), "Title", title, Vec2(0.0f, size.y * 0.5f - 40.0f),
          Vec2(size.x - 40.0f, 50.0f), 30);
    return panel;
}

void OnClick(engine::Button& b, std::function<void()> f) {
    b.onClick.Add(std::move(f));
}

void BuildWorld(engine::Scene& scene) {
    engine::App& app = engine::app();
    Entity& land = scene.CreateEntity("Land");
    land.transform().SetPosition({kGridCentre.x, -0.5f, kGridCentre.z});
    land.transform().SetLocalScale({40.0f, 1.0f, 40.0f});
    land.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh(engine::PrimitiveType::Cube),
                                            app.resources().Load<engine::Material>("Field"));
    land.AddComponent<engine::BoxCollider>();
    scene.CreateEntity("Target").transform().SetPosition(kGridCentre);
    scene.CreateEntity("Grid").AddComponent<cellBG>();
}

Entity& BuildCamera(engine::Scene& scene) {
    Entity& camera = scene.CreateEntity("Main Camera");
    camera.transform().SetPosition(kGridCentre + Vec3(0.0f, 6.5f, -10.5f));
    camera.AddComponent<engine::Camera>();
    auto& orbit = camera.AddComponent<cameraMovement>();
    orbit.cam = &camera;
    return camera;
}

struct ElementButton {
    const char* name;
    const char* caption;
    const char* picture;
    std::function<void(createCube&, objectCreationFromPanel&)> create;
};

// The element buttons, and under them the finish button, which goes with the panel.
void BuildElementPanel(engine::Transform& root, createCube& cubes, objectCreationFromPanel& panel,
                       finish& finisher) {
    Entity& scroll =
        widgets::CreateImage(root, "ScrollView", Vec2(100.0f, 0.0f), Vec2(170.0f, 690.0f), kPanel);
    Anchor(scroll, Vec2(0.0f, 0.5f));
    const ElementButton buttons[] = {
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
    float y = 290.0f;
    for (const ElementButton& b : buttons) {
        auto& button = MakeButton(scroll.transform(), b.name, b.caption, Vec2(0.0f, y),
                                  Vec2(146.0f, 86.0f), kQuiet, b.picture);
        engine::Ref<createCube> c = &cubes;
        engine::Ref<objectCreationFromPanel> p = &panel;
        OnClick(button, [c, p, create = b.create] {
            if (c && p) create(*c, *p);
        });
        y -= 92.0f;
    }
    auto& done = MakeButton(scroll.transform(), "FinishButton", "Finish", Vec2(0.0f, -293.0f),
                            Vec2(146.0f, 70.0f), Color(0.25f, 0.62f, 0.3f, 1.0f));
    engine::Ref<finish> finishRef = &finisher;
    OnClick(done, [finishRef] {
        if (finishRef) finishRef->finishLevel();
    });
}

// The level's camera controls, turning the camera about the grid's centre: the movement
// buttons or the joystick, whichever the player chose, on the right above the fire control.
void BuildCameraControls(engine::Scene& scene, engine::Transform& root, cameraMovement& orbit) {
    auto& choice = scene.CreateEntity("CameraControls").AddComponent<CameraControlsChoice>();
    const Vec2 centre(-150.0f, 390.0f);
    struct Arrow {
        const char* name;
        const char* picture;
        MovementButtonDirection direction;
        Vec2 offset;
    } arrows[] = {
        {"LeftButton", "arrow_left", MovementButtonDirection::Left, {-80.0f, 0.0f}},
        {"RightButton", "arrow_right", MovementButtonDirection::Right, {80.0f, 0.0f}},
        {"UpButton", "arrow_up", MovementButtonDirection::Up, {0.0f, 80.0f}},
        {"DownButton", "arrow_down", MovementButtonDirection::Down, {0.0f, -80.0f}},
    };
    for (const Arrow& a : arrows) {
        Entity& e = widgets::CreateImage(root, a.name, centre + a.offset, Vec2(72.0f), kWhite);
        Anchor(e, Vec2(1.0f, 0.0f));
        e.GetComponent<engine::Image>()->picture = Picture(a.picture);
        auto& button = e.AddComponent<MovementButton>();
        button.buttonDirection = a.direction;
        button.cameraMovement = &orbit;
        e.SetActive(false);
        choice.analogControls.emplace_back(&e);
    }
    Entity& stick = widgets::CreateImage(root, "Joystick", centre, Vec2(220.0f), kWhite);
    Anchor(stick, Vec2(1.0f, 0.0f));
    stick.GetComponent<engine::Image>()->picture = Picture("joystick_base");
    Entity& handle =
        widgets::CreateImage(stick.transform(), "Handle", Vec2(0.0f), Vec2(90.0f), kWhite);
    handle.GetComponent<engine::Image>()->picture = Picture("joystick_knob");
    handle.GetComponent<engine::Image>()->raycastTarget = false;
    auto& joystick = stick.AddComponent<FixedJoystick>();
    joystick.handle = handle.GetComponent<engine::RectTransform>();
    joystick.cameraMovement = &orbit;
    stick.SetActive(false);
    choice.joystick = &stick;
}

Entity& BuildSavePanel(engine::Transform& root) {
    Entity& panel = Panel(root, "SavePanel", Vec2(600.0f, 300.0f), "Save the building");
    Entity& name = widgets::CreateTextField(panel.transform(), "BuildingSaveName", "Building name",
                                            Vec2(0.0f, 10.0f), Vec2(480.0f, 64.0f), 26);
    name.GetComponent<engine::TextField>()->maxLength = 40;
    MakeButton(panel.transform(), "SaveConfirmButton", "Save", Vec2(-120.0f, -90.0f),
               Vec2(200.0f, 64.0f), kButton);
    MakeButton(panel.transform(), "SaveCancelButton", "Cancel", Vec2(120.0f, -90.0f),
               Vec2(200.0f, 64.0f), kQuiet);
    return panel;
}

Entity& BuildListPanel(engine::Transform& root, const char* name, const char* title,
                       const char* list, const char* cancel) {
    Entity& panel = Panel(root, name, Vec2(600.0f, 520.0f), title);
    widgets::CreatePanel(panel.transform(), list, Vec2(0.0f, 0.0f), Vec2(540.0f, 330.0f));
    MakeButton(panel.transform(), cancel, "Cancel", Vec2(0.0f, -210.0f), Vec2(200.0f, 64.0f),
               kQuiet);
    return panel;
}

Entity& BuildLoadingPanel(engine::Transform& root) {
    Entity& panel = widgets::CreateImage(root, "LoadingAnimPanel2", Vec2(0.0f), Vec2(0.0f),
                                         Color(0.0f, 0.0f, 0.0f, 0.55f));
    auto* r = panel.GetComponent<engine::RectTransform>();
    r->anchorMin = Vec2(0.0f);
    r->anchorMax = Vec2(1.0f);
    Entity& picture =
        widgets::CreateImage(panel.transform(), "LoadingImage", Vec2(0.0f), Vec2(128.0f), kWhite);
    picture.GetComponent<engine::Image>()->picture = Picture("loading");
    auto& spin = panel.AddComponent<loadingAnim>();
    spin.loadingImage = picture.GetComponent<engine::Image>();
    spin.rotationSpeed = -240.0f;
    return panel;
}

Entity& BuildInstructionPanel(engine::Transform& root, instructionPanelPref& pref) {
    Entity& panel = Panel(root, "InstructionPanel", Vec2(720.0f, 430.0f), "How to build");
    Entity& text = Label(panel.transform(), "InstructionText",
                         "Tap an element on the left: it floats under your finger.\n"
                         "Point at a cell of the grid, or at an element already placed,\n"
                         "and press Place (or tap the next element) to fix it there.\n"
                         "Turn the view with the arrows or the joystick. When it is done,\n"
                         "press Finish, then hold the fire button and let go to shoot.",
                         Vec2(0.0f, 20.0f), Vec2(660.0f, 220.0f), 21);
    text.GetComponent<engine::Text>()->alignment = engine::TextAnchor::MiddleLeft;
    auto& close = MakeButton(panel.transform(), "InstructionCloseButton", "Close",
                             Vec2(-150.0f, -150.0f), Vec2(240.0f, 64.0f), kButton);
    engine::Ref<Entity> self = &panel;
    OnClick(close, [self] {
        if (self) self->SetActive(false);
    });
    auto& never = MakeButton(panel.transform(), "DontShowAgainButton", "Don't show again",
                             Vec2(150.0f, -150.0f), Vec2(260.0f, 64.0f), kQuiet);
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
    ClassicCannonParts parts = BuildClassicCannon(scene, camera.transform(), root);
    parts.cannonBomb->limitedBalls = false;
    auto* fire = parts.fireButton->entity().GetComponent<engine::RectTransform>();
    for (Entity* e : {parts.powerBarFrame.get(), parts.crosshair.get()}) {
        auto* r = e->GetComponent<engine::RectTransform>();
        e->transform().SetParent(&fire->transform(), false);
        r->anchoredPosition -= fire->anchoredPosition;
    }
}

}  // namespace

void BuildBuildScene(engine::Scene& scene) {
    engine::App& app = engine::app();
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    ElementTemplates::Create(ElementTemplates::Read(ElementTemplates::DefaultPath()));
    BuildWorld(scene);
    Entity& camera = BuildCamera(scene);

    Entity& controller = scene.CreateEntity("BuildController");
    auto& cubes = controller.AddComponent<createCube>();
    auto& panelCreation = controller.AddComponent<objectCreationFromPanel>();
    auto& place = controller.AddComponent<placeCube>();
    auto& finisher = controller.AddComponent<finish>();
    auto& handler = controller.AddComponent<UIHandler>();
    auto& pref = controller.AddComponent<instructionPanelPref>();

    Entity& canvas = widgets::CreateCanvas(scene, "Canvas");
    engine::Transform& root = canvas.transform();
    BuildElementPanel(root, cubes, panelCreation, finisher);
    BuildCameraControls(scene, root, *camera.GetComponent<cameraMovement>());

    auto& placeButton =
        MakeButton(root, "Place", "Place", Vec2(0.0f, 60.0f), Vec2(220.0f, 76.0f), kButton);
    Anchor(placeButton.entity(), Vec2(0.5f, 0.0f));
    engine::Ref<placeCube> placeRef = &place;
    OnClick(placeButton, [placeRef] {
        if (placeRef) placeRef->place();
    });
    auto& menu =
        MakeButton(root, "MenuButton", "Menu", Vec2(-80.0f, -50.0f), Vec2(130.0f, 64.0f), kQuiet);
    Anchor(menu.entity(), Vec2(1.0f, 1.0f));
    OnClick(menu, [] {
        // Leaving the editor is no level ending: it goes straight to the menu.
        if (GameManager* gm = GameManager::Instance()) gm->LoadLevel(Constants::MENU_INDEX);
    });
    // Bound by the storage and sharing code, which shows them.
    const char* storage[][2] = {
        {"SaveButton", "Save"}, {"LoadButton", "Load"}, {"OnlineButton", "Online"}};
    float x = -230.0f;
    for (const auto& [name, caption] : storage) {
        auto& b = MakeButton(root, name, caption, Vec2(x, -50.0f), Vec2(130.0f, 64.0f), kQuiet);
        Anchor(b.entity(), Vec2(1.0f, 1.0f));
        b.entity().SetActive(false);
        x -= 145.0f;
    }

    BuildCannon(scene, camera, root);
    BuildSavePanel(root);
    BuildListPanel(root, "LoadPanel", "Load a building", "LoadList", "LoadCancelButton");
    BuildListPanel(root, "Building List", "Shared buildings", "BuildingListContent",
                   "BuildingListCancelButton");
    handler.instructionPanel = &BuildInstructionPanel(root, pref);
    BuildLoadingPanel(root);
    (void)app;
}

void BuildBuildingTestScene(engine::Scene& scene) {
    BuildWorld(scene);
    Entity& camera = scene.CreateEntity("Main Camera");
    camera.transform().SetPosition({17.0f, 9.0f, -14.0f});
    camera.transform().LookAt({17.0f, 4.0f, 12.0f});
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<rayCast>();
    scene.CreateEntity("Summoner").AddComponent<summonBuilding>();
}

}  // namespace game
