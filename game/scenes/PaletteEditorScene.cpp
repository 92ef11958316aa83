#include "game/scenes/PaletteEditorScene.h"
#include "game/core/BackKey.h"

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/physics/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"
#include "game/classic/ClassicCannon.h"
#include "game/classic/bomb.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"
#include "game/editor/ActiveTogether.h"
#include "game/editor/BuildMaterials.h"
#include "game/menu/UIController.h"
#include "game/ui/Widgets.h"
#include "game/world/Shapes.h"

namespace game {

namespace {

using engine::Entity;
using engine::Vec2;
using engine::Vec3;

// Under the boxes' spawn point, 30 above the ground, until boxes are made: a view then looks at
// the middle of them. The first view shows the spawn point above the screen's centre and the
// ground the boxes fall on.
constexpr Vec3 kTarget{-50.0f, 30.0f, 0.0f};
constexpr float kFieldOfView = 70.0f;
// Boxes are some ten times a level's blocks; the cannon, its balls and their reach follow.
constexpr float kCannonScale = 5.0f;
constexpr float kBallSize = 5.0f;
constexpr float kShotSpeedOverLevel = 2.0f;
constexpr Vec3 kGroundSize{600.0f, 4.0f, 600.0f};
constexpr float kGroundTop = 0.0f;
constexpr Vec2 kFireButtonAt{450.0f, -275.0f};

void BuildGround(engine::Scene& scene) {
    world::CreateSolidShape(scene, "Ground", engine::PrimitiveType::Cube,
                            engine::app().resources().Load<engine::Material>("Field"),
                            {{0.0f, kGroundTop - kGroundSize.y / 2, 0.0f}, kGroundSize});
}

// The classic cannon under the camera, its power bar and crosshair under the fire control, and
// the cannon itself shown while the fire control is: all of it comes out at Finish.
void BuildCannon(engine::Scene& scene, Entity& camera, engine::Transform& canvas) {
    ClassicCannonParts parts =
        BuildClassicCannon(scene, camera.transform(), canvas, kCannonScale, kGroundTop);
    bomb& cannon = *parts.cannonBomb;
    cannon.limitedBalls = false;
    cannon.ballSize = kBallSize;
    cannon.fullChargeBallSpeed = kShotSpeedOverLevel * bomb::LevelFullShotSpeed();
    auto* fire = parts.fireButton->entity().GetComponent<engine::RectTransform>();
    auto* bar = parts.powerBarFrame->GetComponent<engine::RectTransform>();
    const Vec2 barFromFire = bar->anchoredPosition - fire->anchoredPosition;
    fire->anchoredPosition = kFireButtonAt;  // clear of the editor's right-hand column
    for (Entity* e : {parts.powerBarFrame.get(), parts.crosshair.get()}) {
        auto* r = e->GetComponent<engine::RectTransform>();
        e->transform().SetParent(&fire->transform(), false);
        r->anchoredPosition -= fire->anchoredPosition;  // the crosshair stays at the centre
    }
    bar->anchoredPosition = barFromFire;
    fire->entity().AddComponent<ActiveTogether>().companions = {parts.cannon};
}

void BuildLeaveButtons(engine::Transform& canvas) {
    engine::Button& menu =
        ui::CreateTextButton(canvas, "MenuButton", "Menu", {110.0f, 50.0f}, {180.0f, 64.0f});
    ui::Anchor(menu.entity(), {0.0f, 0.0f});
    menu.onClick.Add([] {
        if (GameManager* gm = GameManager::Instance()) gm->LoadLevel(Constants::MENU_INDEX);
    });
    menu.entity().AddComponent<BackKey>().button = &menu;
    engine::Button& build =
        ui::CreateTextButton(canvas, "BuildButton", "Build", {310.0f, 50.0f}, {180.0f, 64.0f});
    ui::Anchor(build.entity(), {0.0f, 0.0f});
    build.onClick.Add(
        [] { engine::app().LoadScene(std::string_view(UIController::BUILD_SCENE_NAME)); });
}

}  // namespace

void BuildPaletteEditorScene(engine::Scene& scene) {
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    scene.CreateEntity("Target").transform().SetPosition(kTarget);

    Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    camera.transform().SetPosition(
        BuildMaterials::ViewPosition(BuildMaterials::kPerspectiveView, kTarget,
                                     BuildMaterials::kLeastFramedRadius, kFieldOfView));
    camera.transform().LookAt(kTarget);
    camera.AddComponent<engine::Camera>().fieldOfView = kFieldOfView;

    BuildGround(scene);
    Entity& canvas = engine::widgets::CreateCanvas(scene, "Canvas");
    BuildCannon(scene, camera, canvas.transform());
    BuildLeaveButtons(canvas.transform());
    scene.CreateEntity("PaletteEditor").AddComponent<BuildMaterials>();
}

}  // namespace game
