/*
 * Puts up a centred notice and one button that asks the live GameManager for the menu level, so
 * the scene can be entered and left with no editor in it.
 */
#include "game/scenes/BuildSceneStandIn.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"

namespace game {

void BuildBuildSceneStandIn(engine::Scene& scene) {
    namespace widgets = engine::widgets;
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    engine::Entity& canvas = widgets::CreateCanvas(scene, "Canvas");
    auto& text =
        *widgets::CreateText(canvas.transform(), "Notice", "The building editor is coming soon.",
                             engine::Vec2(0.0f, 60.0f), engine::Vec2(800.0f, 80.0f), 36)
             .GetComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleCenter;
    engine::Entity& back =
        widgets::CreateButton(canvas.transform(), "BackButton", "Menu", engine::Vec2(0.0f, -60.0f),
                              engine::Vec2(240.0f, 70.0f));
    // The manager is looked up when the button is pressed, not when the scene is built, so the
    // handler keeps no pointer that could go stale; with no manager the press does nothing.
    back.GetComponent<engine::Button>()->onClick.Add([] {
        if (GameManager* gm = GameManager::Instance()) gm->LoadLevel(Constants::MENU_INDEX);
    });
}

}  // namespace game
