/*
 * Adds the building library to the controller entity and ties the scene's ready-made buttons,
 * panels and lists to it. The button templates go to the app first, then the library is created,
 * and only then can the presses be bound, since each one carries a handle to it. The shared list
 * gets its scrolling column, spinner and message here, and the library receives pointers to them
 * to fill and switch later.
 */
#include "game/scenes/BuildSceneStorage.h"

#include <functional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/WidgetFactory.h"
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

// A null button is skipped. An entity without a Button component is still made active but gets no
// handler. The press holds a Ref to the library and tests it on each click, so a click after the
// library is gone does nothing.
void Bind(Entity* button, std::function<void(saveBuilding&)> press, saveBuilding& library) {
    if (!button) return;
    button->SetActive(true);
    if (auto* b = button->GetComponent<engine::Button>())
        b->onClick.Add([library = Ref<saveBuilding>(&library), press] {
            if (library) press(*library);
        });
}

}  // namespace

void AddBuildSceneStorage(const BuildSceneStorageParts& parts) {
    // This runs before the controller test, so the templates reach the app even when there is no
    // controller and the rest is skipped.
    AddBuildingButtonTemplates(engine::app());
    Entity* controller = parts.controller.get();
    if (!controller) return;
    auto& library = controller->AddComponent<saveBuilding>();
    // The four panels are matched by position and share one type, so swapping two of them would
    // still compile and make the library open the wrong one.
    library.panels = {parts.savePanel, parts.loadPanel, parts.buildingList, parts.loadingPanel};
    library.saveResult = parts.saveResult;

    Bind(
        parts.openSave.get(), [](saveBuilding& l) { l.save(); }, library);
    Bind(
        parts.openLoad.get(), [](saveBuilding& l) { l.load(); }, library);
    Bind(
        parts.save.get(), [](saveBuilding& l) { l.saveButton(); }, library);
    for (const Ref<Entity>& cancel : {parts.saveCancel, parts.loadCancel})
        Bind(
            cancel.get(), [](saveBuilding& l) { l.cancel(); }, library);
    Bind(
        parts.online.get(),
        [](saveBuilding& l) {
            // The panel is opened before the names are requested, so the list is already switched
            // on when the request begins.
            if (Entity* list = l.panels.buildingListPanel.get()) list->SetActive(true);
            l.getLinksAndPrintBuildingListToTable();
        },
        library);
    Bind(
        parts.listCancel.get(),
        [](saveBuilding& l) {
            if (Entity* list = l.panels.buildingListPanel.get()) list->SetActive(false);
        },
        library);

    Pictures pictures;
    // A failed write of the building file shows here, under the name field.
    if (Entity* plate = parts.savePlate.get())
        library.debugText =
            &ui::CreateLabel(plate->transform(), "debugText", "", Vec2(0.0f, -42.0f),
                             Vec2(540.0f, 36.0f), Theme::smallFont - 4,
                             engine::Color(0.7f, 0.1f, 0.1f, 1.0f))
                 .entity();

    if (Entity* list = parts.loadList.get()) library.libraryButtonPanel = list;

    // The shared names scroll inside the list's area: the area is the viewport, the buttons sit
    // in a column hanging from its top, sized by the online list to fit them.
    if (Entity* area = parts.sharedList.get()) {
        area->AddComponent<engine::RectMask>();
        // The column starts with no height because it holds no buttons yet.
        Entity& column = engine::widgets::CreatePanel(area->transform(), "BuildingListButtons",
                                                      Vec2(0.0f), Vec2(220.0f, 0.0f));
        auto* rect = column.GetComponent<engine::RectTransform>();
        // With anchors and pivot at the top centre, a change of height moves only the lower edge:
        // a column 600 high reaches 600 below the area's top, instead of spreading 300 to either
        // side of a middle pivot.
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
        // The spinner and the message below both start hidden; the library keeps their entities,
        // which is what it needs to switch them on and off.
        spinner.SetActive(false);
        library.loadingAnim = &spinner;
        // Why the list is empty, in its middle.
        engine::Text& message =
            ui::CreateLabel(area->transform(), "OnlineListMessage", "", Vec2(0.0f),
                            Vec2(520.0f, 48.0f), Theme::smallFont, Theme::dark);
        message.entity().SetActive(false);
        library.onlineListMessage = &message.entity();
    }
    pictures.Report("Build Scene storage");
}

}  // namespace game
