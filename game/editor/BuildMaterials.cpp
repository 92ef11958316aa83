/*
 * Draws the editor's buttons and carries out their actions on the boxes in the scene. No list of
 * boxes is kept: a box's tag says whether it is selected, and the actions on existing boxes find
 * them by tag. OnFirstFrame loads the pictures and puts the fire control away, OnGui tests the
 * buttons and calls the matching action, and Finish hands out the rigid bodies. The flag
 * buildingFinished is shared by the whole class and stops the creation of further boxes.
 */
#include "game/editor/BuildMaterials.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Tags.h"
#include "game/editor/controllingBuildingMaterials.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

using engine::Gui;
using engine::GuiRect;
using engine::GuiStyle;
using engine::Vec3;

std::shared_ptr<engine::Picture> Picture(const char* name) {
    return engine::app().resources().Load<engine::Picture>(name);
}

std::shared_ptr<engine::Material> Material(const char* name) {
    return engine::app().resources().Load<engine::Material>(name);
}

// The words under the pictures of the right-hand column.
GuiStyle CaptionStyle() {
    GuiStyle s = GuiStyle::None();
    s.fontSize = 16.0f;
    s.bold = true;
    s.textColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    s.activeTextColor = engine::Color(1.0f);
    return s;
}

// A view button at least `width` wide and as wide as its word with a margin each side.
GuiRect ViewButton(float x, float width, const char* word, const GuiStyle& style) {
    // The view buttons stand 200 apart, so a word up to 180 wide does not run into the next button
    // (180 + 20 = 200).
    return GuiRect{x, 20, std::max(width, Gui::TextSize(word, style).x + 20.0f), 56};
}

// The middle and the radius of the ball about all the boxes; none when there are none.
std::optional<std::pair<Vec3, float>> Built() {
    std::optional<engine::Bounds> all;
    for (const char* tag : {tags::kUnselected, tags::kSelected})
        for (engine::Entity* e : engine::app().FindAllWithTag(tag))
            if (auto* r = e->GetComponent<engine::MeshRenderer>()) {
                const engine::Bounds b = r->bounds();
                // The first box seeds the bounds; starting from bounds at the origin would draw
                // the origin into the ball.
                if (!all) all = b;
                all->Encapsulate(b.min());
                all->Encapsulate(b.max());
            }
    if (!all) return std::nullopt;
    // The radius is half the diagonal of the common bounds: a lone box of 100 by 20 by 20 has half
    // sizes 50, 10 and 10, which gives about 52.
    return std::make_pair(all->center, glm::length(all->extents));
}

}  // namespace

void BuildMaterials::OnCreate() {
    buildingFinished = false;
}

void BuildMaterials::OnFirstFrame() {
    if (engine::Entity* fire = engine::app().Find("bonba")) {
        // The reference is kept so that Finish can switch the entity on without looking it up by
        // name again.
        bomb = fire;
        fire->SetActive(false);
    } else {
        engine::Log::Warning(
            "BuildMaterials: no \"bonba\" in the scene; Finish brings out nothing");
    }
    smallCube = Picture("small");
    mediumCube = Picture("mid");
    bigCube = Picture("big");
    delete_ = Picture("delete");
    rotateLeft = Picture("flipl2");
    rotateRight = Picture("flipr2");
    finish = Picture("finish");
    deselect = Picture("deselect");
}

void BuildMaterials::OnGui() {
    // GUI units: the right-hand column stays 100 units from the right edge on every screen.
    const float right = Gui::ScreenSize().x - 100.0f;
    const GuiStyle plain = GuiStyle::None();
    if (Gui::Button(GuiRect{50, 100, 70, 70}, smallCube, plain)) CreateElement(kSmallScale);
    if (Gui::Button(GuiRect{50, 180, 70, 70}, mediumCube, plain)) CreateElement(kMediumScale);
    if (Gui::Button(GuiRect{50, 260, 70, 70}, bigCube, plain)) CreateElement(kBigScale);
    // The right-hand column's pictures carry their words under them, in the gaps of the column.
    const GuiStyle caption = CaptionStyle();
    // Each cell is 94 high and the rows are 100 apart, which leaves 6 between them: the first ends
    // at 194 and the next starts at 200.
    auto column = [&](float y) { return GuiRect{right, y, 70, 94}; };
    if (Gui::Button(column(100), deselect, "Deselect", caption)) Deselect();
    if (Gui::Button(column(300), finish, "Finish", caption)) Finish();
    if (Gui::Button(column(200), delete_, "Delete", caption)) DeleteSelected();
    if (Gui::Button(column(400), rotateLeft, "Turn left", caption)) TurnSelected({0, 0, 1});
    if (Gui::Button(column(500), rotateRight, "Turn right", caption)) TurnSelected({0, 1, 0});

    // The views in the kit's buttons, each at least 170 wide and wide enough for its word.
    const GuiStyle text = ui::GuiButtonStyle(Theme::bodyFont);
    if (Gui::Button(ViewButton(200, 170, "Top", text), "Top", text)) View(kTopView, true);
    if (Gui::Button(ViewButton(400, 170, "Side", text), "Side", text)) View(kSideView, true);
    if (Gui::Button(ViewButton(600, 170, "Front", text), "Front", text)) View(kFrontView, true);
    if (Gui::Button(ViewButton(800, 170, "Perspective", text), "Perspective", text))
        View(kPerspectiveView, false);
}

void BuildMaterials::OnDestroyed() {
    // Leaving the editor: the next scene starts at normal speed.
    if (finishedHere_) engine::time().timeScale = 1.0f;
}

void BuildMaterials::CreateElement(Vec3 scale) {
    // Both stops are silent. With maxPart at 199 a press still makes a box, the 200th, and the
    // next press does nothing.
    if (buildingFinished || maxPart >= kMaxParts) return;
    engine::Entity& e = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    e.transform().SetPosition(kSpawnPoint);
    e.transform().SetLocalScale(scale);
    // Without this tag Deselect, Finish and the views would not find the box.
    e.SetTag(tags::kUnselected);
    e.AddComponent<controllingBuildingMaterials>();
    if (auto* renderer = e.GetComponent<engine::MeshRenderer>())
        renderer->SetSharedMaterial(Material(kElementMaterial));
    ++maxPart;
}

void BuildMaterials::Deselect() {
    auto look = Material(kElementMaterial);
    for (engine::Entity* e : engine::app().FindAllWithTag(tags::kSelected)) {
        // Tag and material change together: the tag is the selection, the material only shows it.
        e->SetTag(tags::kUnselected);
        if (auto* renderer = e->GetComponent<engine::MeshRenderer>())
            renderer->SetSharedMaterial(look);
    }
}

void BuildMaterials::Finish() {
    // A box still selected now gets no body. Finish can be pressed again after Deselect, and the
    // component test then passes over the boxes that already have one.
    for (engine::Entity* e : engine::app().FindAllWithTag(tags::kUnselected))
        if (!e->GetComponent<engine::Rigidbody>()) e->AddComponent<engine::Rigidbody>();
    buildingFinished = true;
    if (engine::Entity* fire = bomb.get()) fire->SetActive(true);
    // Ten real seconds now make 17 of game time. finishedHere_ lets OnDestroyed undo this, and an
    // editor left without Finish does not touch the scale.
    engine::time().timeScale = kFinishedTimeScale;
    finishedHere_ = true;
}

void BuildMaterials::DeleteSelected() {
    for (engine::Entity* e : engine::app().FindAllWithTag(tags::kSelected)) engine::Destroy(*e);
}

void BuildMaterials::TurnSelected(Vec3 ownAxis) {
    // The axis is the box's own and turns with it, so the outcome of a press depends on the turns
    // before it.
    for (engine::Entity* e : engine::app().FindAllWithTag(tags::kSelected))
        e->transform().Rotate(ownAxis, 90.0f, engine::Space::Self);
}

void BuildMaterials::View(Vec3 direction, bool orthographic) {
    View(direction);
    lookingOrtographic = orthographic;
}

void BuildMaterials::View(Vec3 direction) {
    engine::Camera* camera = engine::Camera::main();
    engine::Entity* target = engine::app().Find("Target");
    if (!target) {
        engine::Log::Warning("BuildMaterials: no \"Target\" to look at; the view stays");
        return;
    }
    float radius = kLeastFramedRadius;
    // "Target" moves before its position is read below, so the camera aims at the new middle. A
    // small group keeps the least radius: a lone medium box has about 31, so 50 is used.
    if (auto built = Built()) {
        target->transform().SetPosition(built->first);
        radius = std::max(radius, built->second);
    }
    if (!camera) return;
    const Vec3 at = target->transform().position();
    engine::Transform& t = camera->entity().transform();
    // The position is set before LookAt, which works out the direction from where the camera
    // stands.
    t.SetPosition(ViewPosition(direction, at, radius, camera->fieldOfView));
    // Straight down, the top of the screen is the side view's far side.
    t.LookAt(at, direction == kTopView ? Vec3(0.0f, 0.0f, 1.0f) : engine::kUp);
}

Vec3 BuildMaterials::ViewPosition(Vec3 direction, Vec3 target, float radius, float fieldOfView) {
    // The ball fits the lens's height (landscape screens are wider than high).
    const float halfAngle = glm::radians(std::clamp(fieldOfView, 10.0f, 170.0f)) * 0.5f;
    // The sine puts the edge of the view tangent to the ball; the tangent would come too close and
    // cut it off. With a field of view of 60 degrees and a radius of 50 the distance is 50 /
    // sin(30°) = 100. The clamp keeps the divisor away from zero, and normalizing makes the
    // distance independent of the direction's length, which must not be zero.
    return target + glm::normalize(direction) * (radius / std::sin(halfAngle));
}

}  // namespace game
