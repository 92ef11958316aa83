#include "game/storage/BuildingButtonTemplates.h"

#include "engine/core/App.h"
#include "game/core/Tags.h"
#include "game/storage/saveBuilding.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

using engine::Entity;
using engine::Vec2;

using Press = void (saveBuilding::*)(const engine::Text&);

void AddTemplate(engine::App& app, const char* name, Vec2 size, int fontSize, Press press) {
    if (Entity* old = app.resources().LoadTemplate(name)) app.Destroy(*old);
    // The kit makes widgets under a parent: make the button under a scratch template, then let it
    // stand on its own.
    Entity& scratch = app.CreateTemplate("buildingButtonScratch");
    engine::Button& click = ui::CreateListButton(scratch.transform(), name, "", size, fontSize);
    Entity& button = click.entity();
    button.transform().SetParent(nullptr, false);
    app.resources().AddTemplate(button);
    app.Destroy(scratch);
    button.SetTag(tags::kBuildingButton);
    // Placed from the top of their list, one under the other.
    auto* rect = button.GetComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = Vec2(0.5f, 1.0f);
    auto* label = button.transform().Find("Text")->entity().GetComponent<engine::Text>();
    // A clone's copy of this handle points at the clone's own label.
    click.onClick.Add([label = engine::Ref<engine::Text>(label), press] {
        saveBuilding* library = engine::app().FindFirst<saveBuilding>();
        if (library && label) (library->*press)(*label);
    });
}

}  // namespace

// Rows wide enough for a long name, as high as the lists' spacing leaves room for (30 apart in
// the library, 25 on a tall screen's online list).
void AddBuildingButtonTemplates(engine::App& app) {
    AddTemplate(app, saveBuilding::kLibraryButtonTemplate, Vec2(480.0f, 28.0f), Theme::smallFont,
                &saveBuilding::loadButton);
    AddTemplate(app, saveBuilding::kOnlineButtonTemplate, Vec2(480.0f, 24.0f), 18,
                &saveBuilding::loadOnlineButton);
}

}  // namespace game
