#include "game/scenes/BuildSceneStorage.h"

#include <functional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/WidgetFactory.h"
#include "game/editor/UIHandler.h"
#include "game/editor/loadingAnim.h"
#include "game/storage/BuildingButtonTemplates.h"
#include "game/storage/saveBuilding.h"
#include "game/ui/Pictures.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

using engine::Entity;
using engine::Ref;
using engine::Vec2;

// At build time every entity is found, shown or not.
Entity* Named(engine::Scene& scene, const char* name) {
    for (const auto& e : scene.entities())
        if (e->name() == name) return e.get();
    engine::Log::Error(std::string("Build Scene has no \"") + name +
                       "\": the building library leaves it out");
    return nullptr;
}

void Bind(Entity* button, const char* newName, std::function<void(saveBuilding&)> press,
          saveBuilding& library) {
    if (!button) return;
    if (newName) button->SetName(newName);
    button->SetActive(true);
    if (auto* b = button->GetComponent<engine::Button>())
        b->onClick.Add([library = Ref<saveBuilding>(&library), press] {
            if (library) press(*library);
        });
}

}  // namespace

void AddBuildSceneStorage(engine::Scene& scene) {
    AddBuildingButtonTemplates(engine::app());
    Entity* controller = Named(scene, "BuildController");
    if (!controller) return;
    auto& library = controller->AddComponent<saveBuilding>();

    Bind(
        Named(scene, "SaveButton"), "OpenSaveButton", [](saveBuilding& l) { l.save(); }, library);
    Bind(
        Named(scene, "LoadButton"), "OpenLoadButton", [](saveBuilding& l) { l.load(); }, library);
    Bind(
        Named(scene, "SaveConfirmButton"), "SaveButton", [](saveBuilding& l) { l.saveButton(); },
        library);
    for (const char* cancel : {"SaveCancelButton", "LoadCancelButton"})
        Bind(
            Named(scene, cancel), "CancelButton", [](saveBuilding& l) { l.cancel(); }, library);
    Bind(
        Named(scene, "OnlineButton"), nullptr,
        [](saveBuilding& l) {
            if (Entity* list = UIHandler::buildingListPanel.get()) list->SetActive(true);
            l.getLinksAndPrintBuildingListToTable();
        },
        library);
    Bind(
        Named(scene, "BuildingListCancelButton"), nullptr,
        [](saveBuilding&) {
            if (Entity* list = UIHandler::buildingListPanel.get()) list->SetActive(false);
        },
        library);

    Pictures pictures;
    // A failed write of the building file shows here, under the name field.
    if (Entity* plate = Named(scene, "SavePanelPlate"))
        library.debugText =
            &ui::CreateLabel(plate->transform(), "debugText", "", Vec2(0.0f, -42.0f),
                             Vec2(540.0f, 36.0f), Theme::smallFont - 4,
                             engine::Color(0.7f, 0.1f, 0.1f, 1.0f))
                 .entity();

    // The library's ten slots, 30 apart from 75 below the top, fit the list's area.
    if (Entity* list = Named(scene, "LoadList")) {
        list->GetComponent<engine::RectTransform>()->sizeDelta = Vec2(540.0f, 360.0f);
        library.libraryButtonPanel = list;
    }

    // The shared names scroll inside the list's area: the area is the viewport, the buttons sit
    // in a column hanging from its top, sized by the online list to fit them.
    if (Entity* area = Named(scene, "BuildingListContent")) {
        area->AddComponent<engine::RectMask>();
        Entity& column = engine::widgets::CreatePanel(area->transform(), "BuildingListButtons",
                                                      Vec2(0.0f), Vec2(220.0f, 0.0f));
        auto* rect = column.GetComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = Vec2(0.5f, 1.0f);
        rect->pivot = Vec2(0.5f, 1.0f);
        auto& scroll = area->AddComponent<engine::ScrollRect>();
        scroll.content = rect;
        scroll.horizontal = false;
        library.buildingListElementPanel = &column;
        // The loading picture turns over the list while the names are fetched.
        Entity& spinner =
            ui::CreatePicture(area->transform(), "BuildingListLoading", pictures.Find("loading"),
                              Vec2(0.0f), Vec2(96.0f), Theme::light);
        auto& spin = spinner.AddComponent<loadingAnim>();
        spin.loadingImage = spinner.GetComponent<engine::Image>();
        spin.rotationSpeed = -240.0f;
        spinner.SetActive(false);
        library.loadingAnim = &spinner;
    }
    pictures.Report("Build Scene storage");
}

}  // namespace game
