/*
 * Assembles the entities that make a level playable and wires them to each other. The
 * GameController comes first so that the damage observers can be linked to it, then the camera,
 * which carries the cannon, then the ball template and the volumes that collect stray balls. The
 * PlayerController comes last because it needs the controller, the cannon and the ball. The
 * LevelPlay value gathers the references along the way and returns them to the caller.
 */
#include "game/play/LevelPlay.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"
#include "game/play/Ball.h"
#include "game/play/BuildingDamageObserver.h"
#include "game/play/Cannon.h"
#include "game/play/GameController.h"
#include "game/play/PlayerController.h"
#include "game/play/cameraMovement.h"
#include "game/play/newMovementScript.h"
#include "game/world/ContactShadow.h"
#include "game/world/Materials.h"
#include "game/world/Shapes.h"
#include "game/world/Sounds.h"

namespace game {
namespace {

constexpr const char* kSilence = "the cannon stays silent there";

// The top of the level's field, where the cannon's shadow lies.
float GroundTop(const LevelGround& ground) {
    // Without a land, or with one that has no renderer, the height falls back to 0, the field top
    // that the default settings assume.
    const engine::Entity* land = ground.land.get();
    const auto* renderer = land ? land->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->bounds().max().y : 0.0f;
}

// Being a child of the camera keeps the cannon at the same place in the view while the camera
// orbits. The parts' offsets are relative to this root, not to the world.
void BuildCannon(engine::Scene& scene, engine::Entity& camera, float groundTop, LevelPlay& play) {
    engine::Entity& root = scene.CreateEntity("Cannon", &camera.transform());
    // Low on the right of the view, pointing where the camera looks.
    root.transform().SetLocalPosition({0.55f, -0.55f, 1.4f});
    auto metal = world::MaterialOrWarn("Cannon", engine::Color(0.55f, 0.58f, 0.64f, 1.0f));
    auto wheel = world::MaterialOrWarn("CannonWheel", engine::Color(0.35f, 0.22f, 0.12f, 1.0f));

    // A field gun: a barrel with a muzzle ring and a knob at the breech, on a wooden
    // carriage with two spoked-looking wheels. Every part follows the root's recoil. The parts
    // are only seen: the cannon must not catch the aiming ray nor the balls.
    auto part = [&](const char* name, engine::PrimitiveType type,
                    const std::shared_ptr<engine::Material>& m, engine::Vec3 at, engine::Vec3 scale,
                    engine::Vec3 euler = {}) -> engine::Entity& {
        return world::CreateShape(scene, name, type, m, {at, scale, euler}, &root.transform());
    };
    // A cylinder stands along its own Y axis, so a quarter turn about X lays it along the barrel
    // and a quarter turn about Z lays it across, like an axle.
    const engine::Vec3 alongZ{90.0f, 0.0f, 0.0f}, alongX{0.0f, 0.0f, 90.0f};
    part("Barrel", engine::PrimitiveType::Cylinder, metal, {0.0f, 0.0f, 0.2f}, {0.22f, 0.4f, 0.22f},
         alongZ);
    part("Muzzle", engine::PrimitiveType::Cylinder, metal, {0.0f, 0.0f, 0.58f},
         {0.29f, 0.035f, 0.29f}, alongZ);
    part("Breech", engine::PrimitiveType::Sphere, metal, {0.0f, 0.0f, -0.2f},
         {0.25f, 0.25f, 0.25f});
    part("Carriage", engine::PrimitiveType::Cube, wheel, {0.0f, -0.14f, -0.02f},
         {0.2f, 0.09f, 0.5f});
    for (float side : {-1.0f, 1.0f}) {
        // A wheel 0.38 across, centred at -0.2, reaches down to -0.2 - 0.19 = -0.39, which is the
        // height given to the contact shadow below. Changing the wheel's size or place means
        // changing that number too.
        part("Wheel", engine::PrimitiveType::Cylinder, wheel, {side * 0.15f, -0.2f, 0.0f},
             {0.38f, 0.035f, 0.38f}, alongX);
        part("Hub", engine::PrimitiveType::Cylinder, metal, {side * 0.18f, -0.2f, 0.0f},
             {0.1f, 0.04f, 0.1f}, alongX);
    }

    // The firing point lies ahead of the muzzle ring at 0.58 and is a child of the root, so it
    // moves with the gun.
    engine::Entity& muzzle = scene.CreateEntity("BallFirePoint", &root.transform());
    muzzle.transform().SetLocalPosition({0.0f, 0.0f, 0.7f});
    // Its shadow: the footprint under the wheels' lowest points, from the breech to the muzzle and
    // a little wider than the wheels stand apart, as high as the muzzle's top.
    world::CreateContactShadow(scene, root, {{0.0f, -0.39f, 0.14f}, {0.65f, 1.15f}, 0.5f},
                               groundTop);

    auto& cannon = root.AddComponent<Cannon>();
    auto& source = root.AddComponent<engine::AudioSource>();
    auto& animation = root.AddComponent<engine::Animation>();
    // The kick goes back 0.18 in the first 0.06 s and takes the remaining 0.29 s to settle. The
    // last key repeats the first, so the clip ends in the pose it began with.
    animation.AddClip(engine::AnimationClip(
        Cannon::kRecoilClip,
        {
            engine::AnimationKey::At(0.0f, {0.0f, 0.0f, 0.0f}),
            engine::AnimationKey::At(0.06f, {0.0f, 0.02f, -0.18f}, {-6.0f, 0.0f, 0.0f}),
            engine::AnimationKey::At(0.35f, {0.0f, 0.0f, 0.0f}),
        }));
    cannon.audioCannonShot = world::SoundOrWarn("cannon_shot", kSilence);
    cannon.audioCannonEmpty = world::SoundOrWarn("empty_click", kSilence);
    cannon.cannonAudioSource = &source;
    cannon.cannonAnimation = &animation;
    cannon.ballFireTransform = &muzzle;
    play.cannon = &cannon;
    play.muzzle = &muzzle;
}

}  // namespace

LevelPlay BuildLevelPlay(engine::Scene& scene, const LevelGround& ground,
                         const LevelPlaySettings& settings) {
    LevelPlay play;
    engine::App& app = engine::app();

    engine::Entity& controller = scene.CreateEntity("GameController");
    play.gameController = &controller.AddComponent<GameController>();

    if (engine::Entity* land = ground.land.get()) {
        if (!land->GetComponent<BuildingDamageObserver>())
            land->AddComponent<BuildingDamageObserver>();
    } else {
        engine::Log::Warning("Level " + scene.name() +
                             " has no \"Land\": fallen blocks will not score");
    }
    if (!ground.target)
        engine::Log::Warning("Level " + scene.name() + " has no \"Target\" to orbit");
    // This runs after "Land" has been given its observer, so that one is linked as well. An
    // observer that already has a controller keeps it.
    for (const auto& e : scene.entities())
        for (BuildingDamageObserver* observer : e->GetComponents<BuildingDamageObserver>())
            if (!observer->gameController) observer->gameController = play.gameController;

    engine::Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
    camera.transform().SetPosition(settings.cameraPosition);
    play.mainCamera = &camera;
    play.camera = &camera.AddComponent<engine::Camera>();
    play.cameraController = &camera.AddComponent<cameraMovement>();
    play.cameraController->cam = &camera;
    // A null ground part leaves the field untouched instead of clearing it, so a reference that
    // cameraMovement found by name is kept.
    if (engine::Entity* target = ground.target.get()) play.cameraController->target = target;
    if (engine::Entity* land = ground.land.get()) play.cameraController->land = land;
    play.dragControl = &camera.AddComponent<newMovementScript>();
    // Zero or a negative setting selects a speed derived from the lens's field of view as it
    // stands here.
    play.dragControl->speed = settings.dragSpeed > 0.0f
                                  ? settings.dragSpeed
                                  : newMovementScript::FingerSpeed(play.camera->fieldOfView);
    BuildCannon(scene, camera, GroundTop(ground), play);

    // The previous level's template goes: templates outlive scenes, and each load makes its own.
    if (engine::Entity* old = app.resources().LoadTemplate("Ball");
        old && old->GetComponent<Ball>())
        app.Destroy(*old);
    engine::Entity& ball = app.CreateTemplate("Ball");
    ball.SetTag(tags::kBall);
    // The sphere's radius is 0.5 at scale 1, so the scale is the diameter: a ballRadius of 0.35
    // gives scale 0.7, and the collider's 0.5 becomes 0.5 * 0.7 = 0.35.
    ball.transform().SetLocalScale(engine::Vec3(settings.ballRadius * 2.0f));
    ball.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveMesh(engine::PrimitiveType::Sphere),
        world::MaterialOrWarn("Ball", engine::Color(0.16f, 0.17f, 0.2f, 1.0f)));
    ball.AddComponent<engine::SphereCollider>(0.5f);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.SetMass(settings.ballMass);
    body.SetDrag(settings.ballDrag);
    auto& ballBehaviour = ball.AddComponent<Ball>();
    ballBehaviour.ballRigidbody = &body;
    play.ballPrototype = &ballBehaviour;

    // Volumes that hand stray balls back to the pool: a floor under the field and four walls
    // around it. The aiming ray passes through them.
    const float r = settings.fieldHalfSize, depth = settings.collecterDepth;
    const float wallHeight = 200.0f, thickness = 2.0f;
    struct Volume {
        const char* name;
        engine::Vec3 centre, size;
    } volumes[] = {
        {"BallCollecter",
         {0.0f, depth - thickness * 0.5f, 0.0f},
         {r * 2.0f + 2 * thickness, thickness, r * 2.0f + 2 * thickness}},
        {"BallCollecter",
         {0.0f, depth + wallHeight * 0.5f, r + thickness * 0.5f},
         {r * 2.0f, wallHeight, thickness}},
        {"BallCollecter",
         {0.0f, depth + wallHeight * 0.5f, -r - thickness * 0.5f},
         {r * 2.0f, wallHeight, thickness}},
        {"BallCollecter",
         {r + thickness * 0.5f, depth + wallHeight * 0.5f, 0.0f},
         {thickness, wallHeight, r * 2.0f}},
        {"BallCollecter",
         {-r - thickness * 0.5f, depth + wallHeight * 0.5f, 0.0f},
         {thickness, wallHeight, r * 2.0f}},
    };
    for (const Volume& v : volumes) {
        engine::Entity& e = scene.CreateEntity(v.name);
        e.SetTag(tags::kBallCollecter);
        e.SetLayer(engine::Physics::kIgnoreRaycastLayer);
        e.transform().SetPosition(v.centre);
        // As a trigger, the volume notices a ball without bouncing it back into the field.
        e.AddComponent<engine::BoxCollider>(v.size).SetTrigger(true);
        play.ballCollecters.emplace_back(&e);
    }

    engine::Entity& player = scene.CreateEntity("PlayerController");
    auto& shooter = player.AddComponent<PlayerController>();
    // These references must be in place before the shooter's first frame, when it clones its pool
    // from ballPrototype and subscribes to shotCharge.
    shooter.gameController = play.gameController;
    shooter.ballPrototype = play.ballPrototype;
    shooter.cannon = play.cannon;
    shooter.shotCharge = &player.AddComponent<ShotCharge>();
    play.playerController = &shooter;
    play.shotCharge = shooter.shotCharge;
    return play;
}

}  // namespace game
