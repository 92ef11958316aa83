#include "game/storage/BuildingButtonTemplates.h"

#include "engine/core/App.h"
#include "engine/ui/WidgetFactory.h"
#include "game/storage/saveBuilding.h"

namespace game {

namespace {

using engine::Entity;
using engine::Vec2;

using Press = void (saveBuilding::*)(const engine::Text&);

void AddTemplate(engine::App& app, const char* name, Vec2 size, engine::Color color, Press press) {
    if (Entity* old = app.resources().LoadTemplate(name)) app.Destroy(*old);
    Entity& button = app.CreateTemplate(name);
    button.SetTag(saveBuilding::kButtonTag);
    button.AddComponent<engine::RectTransform>().sizeDelta = size;
    button.AddComponent<engine::Image>().color = color;
    auto& click = button.AddComponent<engine::Button>();
    Entity& label =
        engine::widgets::CreateText(button.transform(), "Text", "", Vec2(0.0f), size, 16);
    auto& text = *label.GetComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleCenter;
    // A clone's copy of this handle points at the clone's own label.
    click.onClick.Add([label = engine::Ref<engine::Text>(&text), press] {
        saveBuilding* library = engine::app().FindFirst<saveBuilding>();
        if (library && label) (library->*press)(*label);
    });
}

}  // namespace

void AddBuildingButtonTemplates(engine::App& app) {
    AddTemplate(app, saveBuilding::kLibraryButtonTemplate, Vec2(200.0f, 26.0f),
                engine::Color(0.93f, 0.90f, 0.80f, 1.0f), &saveBuilding::loadButton);
    AddTemplate(app, saveBuilding::kOnlineButtonTemplate, Vec2(200.0f, 22.0f),
                engine::Color(0.85f, 0.92f, 0.97f, 1.0f), &saveBuilding::loadOnlineButton);
}

}  // namespace game
