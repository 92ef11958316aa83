#include "game/editor/BuildMaterials.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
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

}  // namespace

void BuildMaterials::OnCreate() {
    buildingFinished = false;
}

void BuildMaterials::OnFirstFrame() {
    if (engine::Entity* fire = engine::app().Find("bonba")) {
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
    const float right = static_cast<float>(engine::app().screen().width) - 100.0f;
    const GuiStyle plain = GuiStyle::None();
    if (Gui::Button(GuiRect{50, 100, 70, 70}, smallCube, plain)) CreateElement(kSmallScale);
    if (Gui::Button(GuiRect{50, 180, 70, 70}, mediumCube, plain)) CreateElement(kMediumScale);
    if (Gui::Button(GuiRect{50, 260, 70, 70}, bigCube, plain)) CreateElement(kBigScale);
    if (Gui::Button(GuiRect{right, 100, 70, 70}, deselect, plain)) Deselect();
    if (Gui::Button(GuiRect{right, 300, 70, 70}, finish, plain)) Finish();
    if (Gui::Button(GuiRect{right, 200, 70, 70}, delete_, plain)) DeleteSelected();
    if (Gui::Button(GuiRect{right, 400, 70, 70}, rotateLeft, plain)) TurnSelected({0, 0, 1});
    if (Gui::Button(GuiRect{right, 500, 70, 70}, rotateRight, plain)) TurnSelected({0, 1, 0});

    // The views in the kit's buttons, each wide enough for its word.
    const GuiStyle text = ui::GuiButtonStyle(Theme::bodyFont);
    if (Gui::Button(GuiRect{200, 20, 170, 56}, "Top", text)) View(kTopView, true);
    if (Gui::Button(GuiRect{400, 20, 170, 56}, "Side", text)) View(kSideView, true);
    if (Gui::Button(GuiRect{600, 20, 170, 56}, "Front", text)) View(kFrontView, true);
    if (Gui::Button(GuiRect{800, 20, 170, 56}, "Perspective", text)) View(kPerspectiveView, false);
}

void BuildMaterials::OnDestroyed() {
    // Leaving the editor: the next scene starts at normal speed.
    if (finishedHere_) engine::time().timeScale = 1.0f;
}

void BuildMaterials::CreateElement(Vec3 scale) {
    if (buildingFinished || maxPart >= kMaxParts) return;
    engine::Entity& e = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    e.transform().SetPosition(kSpawnPoint);
    e.transform().SetLocalScale(scale);
    e.SetTag(kUnselectedTag);
    e.AddComponent<controllingBuildingMaterials>();
    if (auto* renderer = e.GetComponent<engine::MeshRenderer>())
        renderer->SetSharedMaterial(Material(kElementMaterial));
    ++maxPart;
}

void BuildMaterials::Deselect() {
    auto look = Material(kElementMaterial);
    for (engine::Entity* e : engine::app().FindAllWithTag(kSelectedTag)) {
        e->SetTag(kUnselectedTag);
        if (auto* renderer = e->GetComponent<engine::MeshRenderer>())
            renderer->SetSharedMaterial(look);
    }
}

void BuildMaterials::Finish() {
    for (engine::Entity* e : engine::app().FindAllWithTag(kUnselectedTag))
        if (!e->GetComponent<engine::Rigidbody>()) e->AddComponent<engine::Rigidbody>();
    buildingFinished = true;
    if (engine::Entity* fire = bomb.get()) fire->SetActive(true);
    engine::time().timeScale = kFinishedTimeScale;
    finishedHere_ = true;
}

void BuildMaterials::DeleteSelected() {
    for (engine::Entity* e : engine::app().FindAllWithTag(kSelectedTag)) engine::Destroy(*e);
}

void BuildMaterials::TurnSelected(Vec3 ownAxis) {
    for (engine::Entity* e : engine::app().FindAllWithTag(kSelectedTag))
        e->transform().Rotate(ownAxis, 90.0f, engine::Space::Self);
}

void BuildMaterials::View(Vec3 position, bool orthographic) {
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::Transform& t = camera->entity().transform();
        t.SetPosition(position);
        if (engine::Entity* target = engine::app().Find("Target"))
            t.LookAt(target->transform().position());
        else
            engine::Log::Warning(
                "BuildMaterials: no \"Target\" to look at; the view keeps its turn");
    }
    lookingOrtographic = orthographic;
}

}  // namespace game
