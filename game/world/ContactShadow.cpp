#include "game/world/ContactShadow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

namespace game::world {

namespace {

// How dark the middle of the patch is: the share of the ground's colour it takes away, about
// what the shadow of a building takes from the sunlit field.
constexpr float kDarkness = 0.6f;
// Beyond this growth the copy stands so far off that the patch would be a smear at the horizon.
constexpr float kMostGrowth = 60.0f;
// The patch's height above the ground, for each metre from the eye, so that the depth test keeps
// it over the field at every distance.
constexpr float kLiftPerMetre = 0.002f;
// The patch is a disc this thin (a cylinder's half height, for each metre of the grown copy's
// units): its rim is far thinner than a pixel, so that it is never drawn.
constexpr float kHalfThickness = 1e-5f;

// White, with an alpha that is full over the middle and falls off smoothly over the outer third
// to nothing at the edge of the inscribed circle, so that the patch has no hard edge.
std::shared_ptr<engine::Picture> SoftPatch() {
    constexpr int kSize = 64;
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (float(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(u * u + v * v);
            const float t = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            uint8_t* p = &rgba[(size_t(y) * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(255.0f * t * t * (3.0f - 2.0f * t) + 0.5f);
        }
    return std::make_shared<engine::Picture>("contact_shadow", kSize, kSize, std::move(rgba));
}

engine::Vec3 Level(engine::Vec3 v) {
    return engine::Vec3(v.x, 0.0f, v.z);
}

}  // namespace

void ContactShadow::Place() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    engine::Camera* camera = engine::Camera::main();
    engine::Entity* thing = caster.get();
    const engine::Vec3 eye = camera ? camera->transform().position() : engine::Vec3(0.0f);
    const engine::Vec3 contact =
        thing ? thing->transform().TransformPoint(footprint.contact) : engine::Vec3(0.0f);
    const engine::Vec3 toContact = contact - eye;
    const float drop = eye.y - groundTop;
    // The copy grown `growth` times about the eye has its contact point on the ground.
    const float growth = toContact.y < 0.0f ? drop / -toContact.y : 0.0f;
    const bool seen = camera && thing && thing->activeInHierarchy() && drop > 0.0f &&
                      growth > 0.0f && growth < kMostGrowth;
    renderer->SetEnabled(seen);
    if (!seen) return;

    engine::Vec3 along = Level(thing->transform().forward());
    if (glm::length(along) < 0.1f) along = Level(camera->transform().forward());
    if (glm::length(along) < 0.1f) along = engine::kForward;
    along = glm::normalize(along);
    const engine::Vec3 across = glm::cross(engine::kUp, along);
    // The copy's units in metres, and where the shadow of its top falls from its contact point.
    const float metres = growth * thing->transform().lossyScale().x;
    const engine::Vec3 sun = glm::normalize(engine::kSunDirection);
    const engine::Vec3 reach = Level(sun) / -sun.y * footprint.height * metres;

    engine::Vec3 at = eye + toContact * growth + 0.5f * reach;
    at.y = groundTop + kLiftPerMetre * glm::length(at - eye);
    engine::Transform& t = transform();
    t.SetPosition(at);
    t.LookAt(at + along, engine::kUp);
    const float wide = footprint.size.x + std::abs(glm::dot(reach, across)) / metres;
    const float deep = footprint.size.y + std::abs(glm::dot(reach, along)) / metres;
    t.SetLocalScale(engine::Vec3(wide, kHalfThickness, deep) * metres);
}

ContactShadow& CreateContactShadow(engine::Scene& scene, engine::Entity& caster,
                                   Footprint footprint, float groundTop) {
    static const std::shared_ptr<engine::Picture> patch = SoftPatch();
    auto material = std::make_shared<engine::Material>("ContactShadow",
                                                       engine::Color(0.0f, 0.0f, 0.0f, kDarkness));
    material->picture = patch;
    // The caster's own shadow would fall far from it, or nowhere: the patch stands in for it.
    for (auto* part : caster.GetComponentsInChildren<engine::MeshRenderer>(true))
        part->SetCastsShadows(false);
    // Not the caster's child: what moves the caster after this frame's placing (its recoil, a
    // shake of the camera while drawing) must not tilt the patch into the ground.
    engine::Entity& e = scene.CreateEntity("ContactShadow");
    e.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh(engine::PrimitiveType::Cylinder),
                                         std::move(material))
        .SetCastsShadows(false);
    auto& shadow = e.AddComponent<ContactShadow>();
    shadow.caster = &caster;
    shadow.footprint = footprint;
    shadow.groundTop = groundTop;
    shadow.Place();
    return shadow;
}

}  // namespace game::world
