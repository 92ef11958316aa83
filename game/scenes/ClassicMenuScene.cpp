/*
 * Lays out the classic menu in front of a small still life of clouds, ground and blocks. The
 * scenery comes first, then the canvas and the uiObject that carries out most of the menu's
 * operations. Buttons reach that object through a handle tested at each click, while the level and
 * back buttons load their scenes directly. The object also receives the two sound pictures and the
 * sound button's image, so that it can change the face.
 */
#include "game/scenes/ClassicMenuScene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/classic/backToMenu.h"
#include "game/classic/rotatesky.h"
#include "game/classic/uiObject.h"
#include "game/core/TimeScale.h"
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

// A sky sphere with clouds that the sky turner carries round, the ground, and a small stack of
// blocks to look at.
void BuildScenery(engine::Scene& scene) {
    Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    camera.transform().SetPosition({0.0f, 2.2f, -7.5f});
    // The camera looks at x = 1.6 while the stack is centred on x = 2.2, so the blocks stand a
    // little off the middle of the view.
    camera.transform().LookAt(Vec3(1.6f, 1.2f, 0.0f));
    camera.AddComponent<engine::Camera>();

    // The sky turns about the viewer: its z axis stands up, and it carries the clouds.
    Entity& sky = scene.CreateEntity("Sky");
    sky.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    sky.AddComponent<rotatesky>();
    auto cloud = world::MaterialOr("Cloud", Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Clouds of three puffs each, in a ring about the viewer.
    for (int i = 0; i < 9; ++i) {
        // Nine clouds at steps of 40 degrees, from 10 to 330, close the circle evenly. The
        // remainder i % 3 varies the distance between 75, 85 and 95 and the height between 14, 17
        // and 20, so the ring does not look regular.
        const float a = glm::radians(40.0f * static_cast<float>(i) + 10.0f);
        const float r = 75.0f + 10.0f * static_cast<float>(i % 3);
        const Vec3 at(r * std::sin(a), 14.0f + 3.0f * static_cast<float>(i % 3), r * std::cos(a));
        // This is the direction along the ring, at right angles to the line from its centre, so a
        // cloud's puffs spread sideways instead of hiding behind one another. At a = 0 the cloud
        // lies along z and its puffs run along x.
        const Vec3 side = glm::normalize(Vec3(std::cos(a), 0.0f, -std::sin(a)));
        for (int puff = -1; puff <= 1; ++puff) {
            // The middle puff is larger and raised by 1.5; the outer two lie 6.5 to either side of
            // it.
            const float size = puff == 0 ? 9.0f : 6.0f;
            Entity& e = world::CreateShape(scene, "Cloud", engine::PrimitiveType::Sphere, cloud,
                                           {Vec3(0.0f), Vec3(size, size * 0.45f, size)});
            e.transform().SetParent(&sky.transform(), false);
            // The world position is set after parenting. Set before, it would be kept as a local
            // position and turned by the sky's -90 degree tilt, which would throw the ring out of
            // place.
            e.transform().SetPosition(at + side * (6.5f * static_cast<float>(puff)) +
                                      Vec3(0.0f, puff == 0 ? 1.5f : 0.0f, 0.0f));
        }
    }
    // A slab 1 thick centred at -0.5 has its top at y = 0, which is the level the stack below is
    // measured from.
    world::CreateShape(scene, "Ground", engine::PrimitiveType::Cube,
                       world::MaterialOr("Field", Color(0.36f, 0.55f, 0.28f, 1.0f)),
                       {{0.0f, -0.5f, 0.0f}, {80.0f, 1.0f, 80.0f}});
    auto brick = world::MaterialOr("Brick", Color(0.70f, 0.30f, 0.22f, 1.0f));
    auto wood = world::MaterialOr("Wood", Color(0.80f, 0.62f, 0.36f, 1.0f));
    // Two columns at x = 1.8 and x = 2.6 rise in steps of 0.8 from a first centre at 0.4. The
    // blocks measure 0.78, which leaves thin joints of 0.02. They are scenery only and get no
    // Rigidbody here.
    for (int floor = 0; floor < 4; ++floor)
        for (int i = 0; i < 2; ++i)
            world::CreateShape(
                scene, "Block", engine::PrimitiveType::Cube, floor % 2 ? wood : brick,
                {{2.2f + (i == 0 ? -0.4f : 0.4f), 0.4f + 0.8f * floor, 0.0f}, Vec3(0.78f)});
}

// A button of the game's kit, as in every other scene.
engine::Button& MakeButton(Transform& parent, const std::string& name, const std::string& label,
                           Vec2 at, Vec2 size, int fontSize, std::function<void()> action) {
    engine::Button& button = ui::CreateTextButton(parent, name, label, at, size, fontSize);
    button.onClick.Add(std::move(action));
    return button;
}

// The menu's operations are called through a handle: a click after the menu is gone does nothing.
std::function<void()> Call(engine::Ref<uiObject> menu, void (uiObject::*operation)()) {
    // The operation is a member pointer, so this one wrapper serves the fixed buttons as well as
    // the table of promoted names.
    return [menu, operation] {
        if (uiObject* m = menu.get()) (m->*operation)();
    };
}

}  // namespace

void BuildClassicMenuScene(engine::Scene& scene) {
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    scene.CreateEntity("BackToMenu").AddComponent<backToMenu>();
    BuildScenery(scene);

    Entity& canvasEntity = engine::widgets::CreateCanvas(scene, "Canvas");
    Transform& canvas = canvasEntity.transform();
    Pictures pictures;
    // The uiObject has to exist before the first button, as the handle to it is copied into the
    // click handlers.
    auto& menu = scene.CreateEntity("uiObject").AddComponent<uiObject>();
    engine::Ref<uiObject> self(&menu);

    // Dark over the light sky and the white clouds that pass behind it.
    ui::CreateLabel(canvas, "GameTitle", "TOPPLE", Vec2(-380.0f, 250.0f), Vec2(500.0f, 110.0f), 84,
                    Color(0.13f, 0.18f, 0.32f, 1.0f))
        .fontStyle = engine::FontStyle::Bold;
    ui::CreateLabel(canvas, "ClassicTitle", "classic", Vec2(-380.0f, 180.0f), Vec2(500.0f, 50.0f),
                    Theme::titleFont, Color(0.62f, 0.28f, 0.08f, 1.0f))
        .fontStyle = engine::FontStyle::Bold;

    MakeButton(canvas, "PlayButton", "Play", Vec2(-380.0f, 70.0f), Vec2(320.0f, 90.0f),
               Theme::titleFont, Call(self, &uiObject::play));
    // uiObject has no operation for this level, so the click loads the scene by name and needs no
    // handle.
    MakeButton(canvas, "ClassicLevelButton", "Classic level", Vec2(-380.0f, -25.0f),
               Vec2(320.0f, 72.0f), Theme::buttonFont,
               [] { engine::app().LoadScene(std::string_view(kClassicLevelSceneName)); });
    MakeButton(canvas, "BuildButton", "Build", Vec2(-380.0f, -115.0f), Vec2(320.0f, 72.0f),
               Theme::buttonFont, Call(self, &uiObject::build));
    // Where Escape leads, for a finger: the start scene, and from it the main menu.
    MakeButton(canvas, "BackButton", "Back", Vec2(-380.0f, -205.0f), Vec2(320.0f, 72.0f),
               Theme::buttonFont, [] { engine::app().LoadScene(0); });

    // Each entry pairs a label with the operation its button calls; the label also gives the
    // entity its name, as in "OrvelButton".
    const std::vector<std::pair<std::string, void (uiObject::*)()>> promoted = {
        {"Orvel", &uiObject::getOrvel},
        {"Kelbo", &uiObject::getKelbo},
        {"Wendrix", &uiObject::getWendrix},
        {"Plimo", &uiObject::getPlimo}};
    // The row runs -300, -100, 100, 300, centred for exactly four entries. Buttons 180 wide on a
    // step of 200 leave gaps of 20; a fifth entry would push the row off centre.
    for (size_t i = 0; i < promoted.size(); ++i)
        MakeButton(canvas, promoted[i].first + "Button", promoted[i].first,
                   Vec2(-300.0f + 200.0f * static_cast<float>(i), -300.0f), Vec2(180.0f, 56.0f),
                   Theme::smallFont, Call(self, promoted[i].second));

    MakeButton(canvas, "AchievementsButton", "Achievements", Vec2(300.0f, 310.0f),
               Vec2(220.0f, 56.0f), Theme::smallFont, Call(self, &uiObject::showAchivements));
    MakeButton(canvas, "LeaderboardButton", "Leaderboard", Vec2(530.0f, 310.0f),
               Vec2(220.0f, 56.0f), Theme::smallFont, Call(self, &uiObject::showLeaderboard));

    // The sound button shows the face of the sound as it is.
    menu.soundOn = pictures.Get("icon_sound_on", 64, 64, Color(0.25f, 0.55f, 0.85f, 1.0f), true);
    menu.soundOff = pictures.Get("icon_sound_off", 64, 64, Color(0.45f, 0.45f, 0.5f, 1.0f), true);
    // Both faces must be loaded by now, because the volume at this moment decides which one the
    // button starts with: any volume above 0 shows the sound as on.
    auto& sound = ui::CreatePictureButton(
        canvas, "SoundButton",
        engine::AudioListener::volume() > 0.0f ? menu.soundOn : menu.soundOff, "Sound",
        Vec2(560.0f, 220.0f), Vec2(80.0f), Theme::hudButton);
    sound.onClick.Add(Call(self, &uiObject::soundOnOff));
    // This is the image on the button itself, so a new picture set through it changes the face the
    // player sees.
    menu.volumeButton = sound.GetComponent<engine::Image>();
    // The report follows the last picture request, so the sound icons are covered too.
    pictures.Report(kClassicMenuSceneName);
}

}  // namespace game
