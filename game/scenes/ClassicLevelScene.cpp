/*
 * Sets up one round of the classic game: a ground that counts, a small building on a plinth, an
 * aiming camera with a cannon, and the widgets that show how the round goes. The camera and the
 * canvas must exist before the cannon, because its builder takes both. The gun then holds the
 * completion bar and percentage, score holds the won and lost texts, and ClassicRound holds that
 * score and the ball count. These links are plain assignments made after each component is added,
 * so a component cannot rely on them while it is being added.
 */
#include "game/scenes/ClassicLevelScene.h"

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/classic/ClassicAim.h"
#include "game/classic/ClassicCannon.h"
#include "game/classic/ClassicRound.h"
#include "game/classic/CongratulateText.h"
#include "game/classic/GameCompletionText.h"
#include "game/classic/backToMenu.h"
#include "game/classic/pointsystem.h"
#include "game/classic/score.h"
#include "game/core/Tags.h"
#include "game/core/TimeScale.h"
#include "game/play/newMovementScript.h"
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
using engine::Vec2;
using engine::Vec3;

// The ground lies low so that the world texts, lowered to heights 1.0 and 0.85, pass above the
// two-metre building; the camera's view ends just under 1.4, where they wait.
constexpr float kGroundTop = -1.3f;
// With the ground at -1.3 the plinth ends at -1.1, and four floors of 0.45 add 1.8, so the
// building's top is at 0.7, which is 2.0 above the ground.
constexpr float kPlinthHeight = 0.2f;
constexpr float kBlock = 0.45f;
constexpr int kFloors = 4;
constexpr Vec3 kCameraAt{0.0f, 0.3f, -3.6f};
// Looking down at the building's lower half: the top of the view passes just under 1.4 above
// the building.
constexpr Vec3 kCameraLooksAt{0.0f, -0.6f, 0.0f};

// Two by two columns of four floors on a plinth that does not count: a block scores once it
// falls off onto the ground.
void BuildBuilding(engine::Scene& scene) {
    // The centre is half the height above the ground, at -1.2. The side is 2 * 0.45 + 0.5 = 1.4,
    // which leaves a ledge of 0.25 around the 0.9 wide block stack.
    world::CreateSolidShape(scene, "Plinth", engine::PrimitiveType::Cube,
                            world::MaterialOr("Stone", Color(0.62f, 0.60f, 0.55f, 1.0f)),
                            {{0.0f, kGroundTop + kPlinthHeight * 0.5f, 0.0f},
                             {2 * kBlock + 0.5f, kPlinthHeight, 2 * kBlock + 0.5f}});
    // Looks and masses are both picked by floor % 2, so their entries must stay paired: floors 0
    // and 2 are brick at 0.25, floors 1 and 3 are wood at 0.15.
    const std::shared_ptr<engine::Material> looks[] = {
        world::MaterialOr("Brick", Color(0.70f, 0.30f, 0.22f, 1.0f), "texture_brick"),
        world::MaterialOr("Wood", Color(0.80f, 0.62f, 0.36f, 1.0f), "texture_wood"),
    };
    const float masses[] = {0.25f, 0.15f};
    int index = 0;
    for (int floor = 0; floor < kFloors; ++floor)
        for (int i = 0; i < 4; ++i) {
            // The low bit of i picks the side in x and its half of the range picks the side in z,
            // so i = 0 to 3 gives (-0.225, -0.225), (0.225, -0.225), (-0.225, 0.225) and (0.225,
            // 0.225).
            const float x = (i % 2 == 0 ? -0.5f : 0.5f) * kBlock;
            const float z = (i < 2 ? -0.5f : 0.5f) * kBlock;
            // The index is raised before use and runs on across floors, so the names go from
            // "Block 1" at the bottom to "Block 16" at the top.
            Entity& block = scene.CreateEntity("Block " + std::to_string(++index));
            engine::AddPrimitiveComponents(block, engine::PrimitiveType::Cube);
            block.SetTag(tags::kBlock);
            // The half floor moves from a floor's base to the block's centre: floor 0 lies at -1.1
            // + 0.225 = -0.875 and floor 3 at 0.475.
            block.transform().SetPosition(
                {x, kGroundTop + kPlinthHeight + kBlock * (floor + 0.5f), z});
            // Each block is 0.44775 wide on a pitch of 0.45, so neighbours start about 0.002 apart
            // rather than pressed together, which could push the stack about when physics begins.
            block.transform().SetLocalScale(Vec3(kBlock * 0.995f));
            block.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(looks[floor % 2]);
            block.AddComponent<engine::Rigidbody>().SetMass(masses[floor % 2]);
        }
}

// Light words over the scene, with the dark rim of every label there so they read on the sky.
engine::Text& WorldText(engine::Scene& scene, const char* name, const char* words, int size,
                        Color color) {
    Entity& e = scene.CreateEntity(name);
    auto& text = e.AddComponent<engine::Text>();
    text.text = words;
    text.fontSize = size;
    text.fontStyle = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = color;
    text.outline = Theme::hudOutline;
    return text;
}

}  // namespace

void BuildClassicLevelScene(engine::Scene& scene) {
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    scene.CreateEntity("BackToMenu").AddComponent<backToMenu>();

    Entity& ground =
        world::CreateSolidShape(scene, "Ground", engine::PrimitiveType::Cube,
                                world::MaterialOr("Field", Color(0.36f, 0.55f, 0.28f, 1.0f)),
                                {{0.0f, kGroundTop - 0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}});
    // The counting component sits on the ground itself, since landing there is what scores a
    // block.
    ground.AddComponent<pointsystem>();
    BuildBuilding(scene);

    Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    camera.transform().SetPosition(kCameraAt);
    camera.transform().LookAt(kCameraLooksAt);
    // The aim speed is worked out from the field of view the new camera starts with. If the lens
    // is changed later, degreesPerUnit has to be set again.
    const float lens = camera.AddComponent<engine::Camera>().fieldOfView;
    camera.AddComponent<ClassicAim>().degreesPerUnit = newMovementScript::FingerSpeed(lens);

    WorldText(scene, "CongratulateText", "Congratulations!", 26, Color(1.0f, 0.86f, 0.25f, 1.0f))
        .entity()
        .AddComponent<CongratulateText>();
    WorldText(scene, "GameCompletionText", "The whole building is down!", 20,
              Color(1.0f, 1.0f, 1.0f, 1.0f))
        .entity()
        .AddComponent<GameCompletionText>();

    Entity& canvasEntity = engine::widgets::CreateCanvas(scene, "Canvas");
    engine::Transform& canvas = canvasEntity.transform();
    Pictures pictures;
    // The cannon's bomb is dereferenced straight away, so the builder has to return one. The same
    // ground height goes to the cannon as to the building, which keeps both on one level.
    ClassicCannonParts cannon =
        BuildClassicCannon(scene, camera.transform(), canvas, 0.7f, kGroundTop);
    bomb& gun = *cannon.cannonBomb;
    gun.limitedBalls = true;
    gun.ballSize = 0.3f;

    // The round's progress along the top: a bar toward the win and its percentage.
    Entity& track = ui::CreatePicture(canvas, "CompletionBar", pictures.Find("classic_gauge"),
                                      Vec2(0.0f, 320.0f), Vec2(420.0f, 26.0f),
                                      Color(0.16f, 0.17f, 0.2f, 0.75f));
    // As a child of the track the fill sits in its middle, 8 short of it at either end and 6 above
    // and below, so the track shows as a frame.
    Entity& fill = ui::CreatePicture(track.transform(), "CompletionBarFill", nullptr, Vec2(0.0f),
                                     Vec2(404.0f, 14.0f), Color(0.30f, 0.78f, 0.36f, 1.0f));
    auto& fillImage = *fill.GetComponent<engine::Image>();
    // The filled type makes the fill amount decide how much of the bar is drawn; at 0 the bar
    // starts empty, in step with the "%0" label.
    fillImage.type = engine::Image::Type::Filled;
    fillImage.SetFillAmount(0.0f);
    gun.fillLevelCompletionBar = &fillImage;
    gun.levelCompletionPercentageText =
        &ui::CreateLabel(canvas, "CompletionPercentage", "%0", Vec2(270.0f, 320.0f),
                         Vec2(110.0f, 40.0f), Theme::buttonFont, Theme::hudText);

    engine::Text& won = ui::CreateLabel(canvas, score::kWonTextName, "", Vec2(0.0f, 80.0f),
                                        Vec2(700.0f, 120.0f), 44, Theme::hudText);
    engine::Text& lost = ui::CreateLabel(canvas, score::kLoseTextName, "", Vec2(0.0f, 80.0f),
                                         Vec2(700.0f, 120.0f), 44, Theme::hudText);
    for (engine::Text* onTheScene : {&won, &lost, gun.levelCompletionPercentageText.get()})
        onTheScene->outline = Theme::hudOutline;
    // Both texts occupy the same place, so they start hidden and no more than one should be shown
    // at a time. score gets each as an entity, to switch it, and as a text, to write in it.
    won.entity().SetActive(false);
    lost.entity().SetActive(false);

    Entity& referee = scene.CreateEntity("Score");
    auto& levelScore = referee.AddComponent<score>();
    levelScore.levelWonTextObject = &won.entity();
    levelScore.levelWonText = &won;
    levelScore.levelLoseTextObject = &lost.entity();
    levelScore.levelLoseText = &lost;
    // The round shares the referee entity with score and gets a pointer to it, so score has to be
    // added first.
    auto& round = referee.AddComponent<ClassicRound>();
    round.levelScore = &levelScore;
    round.ballsText = &ui::CreateLabel(canvas, "BallsText", "", Vec2(-300.0f, 320.0f),
                                       Vec2(140.0f, 40.0f), Theme::buttonFont, Theme::hudText);
    round.ballsText->outline = Theme::hudOutline;

    // Back to the classic menu, top left.
    auto& menu = ui::CreatePictureButton(canvas, "MenuButton", pictures.Find("button_menu"), "Menu",
                                         Vec2(60.0f, -60.0f), Vec2(90.0f), Theme::hudButton);
    // Anchored to the top left corner, the position becomes an offset from it, 60 to the right and
    // 60 down, whatever the width of the screen.
    ui::Anchor(menu.entity(), Vec2(0.0f, 1.0f));
    menu.onClick.Add([] { engine::app().LoadScene(std::string_view(kClassicMenuSceneName)); });
    // The report comes last, once each picture this function needs has been asked for.
    pictures.Report(kClassicLevelSceneName);
}

}  // namespace game
