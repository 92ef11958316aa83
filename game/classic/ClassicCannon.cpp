#include "game/classic/ClassicCannon.h"
#include "game/play/KeyHoldsButton.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/ui/Pictures.h"
#include "game/ui/Widgets.h"
#include "game/world/ContactShadow.h"
#include "game/world/Materials.h"
#include "game/world/Shapes.h"
#include "game/world/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kSilence = "the classic cannon is silent there";

}  // namespace

ClassicCannonParts BuildClassicCannon(engine::Scene& scene, engine::Transform& cannonParent,
                                      engine::Transform& canvas, float scale, float groundTop) {
    ClassicCannonParts parts;
    auto metal = world::MaterialOr("Cannon", Color(0.55f, 0.58f, 0.64f, 1.0f));
    auto wood = world::MaterialOr("CannonWheel", Color(0.35f, 0.22f, 0.12f, 1.0f));

    // A short fat barrel on a wheeled carriage, pointing along the parent's forward.
    Entity& cannon = scene.CreateEntity("Cylinder", &cannonParent);
    cannon.transform().SetLocalPosition(Vec3(0.55f, -0.52f, 1.4f) * scale);
    cannon.transform().SetLocalScale(Vec3(scale));
    using engine::PrimitiveType;
    engine::Transform* body = &cannon.transform();
    Entity& barrel =
        world::CreateShape(scene, "Barrel", PrimitiveType::Cylinder, metal,
                           {{0.0f, 0.0f, 0.15f}, {0.2f, 0.3f, 0.2f}, {90.0f, 0.0f, 0.0f}}, body);
    world::CreateShape(scene, "Breech", PrimitiveType::Sphere, metal,
                       {{0.0f, 0.0f, -0.15f}, Vec3(0.24f)}, body);
    world::CreateShape(scene, "Carriage", PrimitiveType::Cube, wood,
                       {{0.0f, -0.17f, -0.05f}, {0.26f, 0.1f, 0.5f}}, body);
    for (float side : {-1.0f, 1.0f})
        world::CreateShape(
            scene, "Wheel", PrimitiveType::Cylinder, wood,
            {{0.16f * side, -0.2f, -0.08f}, {0.24f, 0.03f, 0.24f}, {0.0f, 0.0f, 90.0f}}, body);
    Entity& muzzle = scene.CreateEntity("Muzzle", &cannon.transform());
    muzzle.transform().SetLocalPosition({0.0f, 0.0f, 0.5f});
    // Its shadow: the footprint under the wheels' lowest points, from the breech to the muzzle,
    // as high as the barrel's top.
    world::CreateContactShadow(scene, cannon, {{0.0f, -0.32f, 0.06f}, {0.6f, 0.9f}, 0.44f},
                               groundTop);

    // The fire button low on the right, the power bar beside it, the crosshair in the middle.
    Pictures pictures;
    auto& fire = ui::CreatePictureButton<ZovButton>(canvas, "bonba", pictures.Find("button_shoot"),
                                                    "Fire", Vec2(540.0f, -250.0f), Vec2(150.0f),
                                                    Color(0.84f, 0.22f, 0.19f, 1.0f));
    // The level's power gauge, a little shorter beside the smaller fire button; its picture is
    // uncovered from the bottom as the charge rises.
    const ui::Gauge gauge = ui::CreatePowerGauge(pictures, canvas, "PowerBar", "PowerBarFill",
                                                 Vec2(430.0f, -230.0f), Vec2(34.0f, 190.0f));
    Entity& frame = gauge.frame;
    engine::Image& fillImage = gauge.fill;
    fillImage.type = engine::Image::Type::Filled;
    fillImage.fillMethod = engine::Image::FillMethod::Vertical;
    fillImage.SetFillAmount(0.0f);
    auto cross = pictures.Find("crosshair");
    Entity& crosshair = ui::CreatePicture(canvas, "Crosshair", cross, Vec2(0.0f),
                                          Vec2(cross ? 48.0f : 8.0f), Color(1.0f));
    pictures.Report("Classic cannon");

    auto& cannonBomb = fire.entity().AddComponent<bomb>();
    fire.entity().AddComponent<KeyHoldsButton>().button = &fire;  // Space, on a desktop
    cannonBomb.fillPowerBar = &fillImage;
    cannonBomb.fireButton = &fire;
    cannonBomb.silindir = &barrel;
    cannonBomb.muzzle = &muzzle;
    cannonBomb.audioSource = &cannon.AddComponent<engine::AudioSource>();
    cannonBomb.audioCanonShot = world::SoundOrWarn("cannon_shot", kSilence);
    cannonBomb.audioCanonEmpty = world::SoundOrWarn("empty_click", kSilence);

    parts.cannon = &cannon;
    parts.muzzle = &muzzle;
    parts.cannonBomb = &cannonBomb;
    parts.fireButton = &fire;
    parts.powerBar = &fillImage;
    parts.powerBarFrame = &frame;
    parts.crosshair = &crosshair;
    return parts;
}

}  // namespace game
