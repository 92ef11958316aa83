/*
 * Gathers the editor's panels into class-wide references on the first frame and sets which of them
 * start out hidden. The lookups all run before the first Hide, because the search sees active
 * entities only and a hidden panel could no longer be found.
 */
#include "game/editor/UIHandler.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/editor/instructionPanelPref.h"

namespace game {

namespace {

engine::Entity* FindPanel(const char* name) {
    engine::Entity* e = engine::app().Find(name);
    if (!e)
        engine::Log::Error(std::string("The building editor has no active \"") + name +
                           "\": what needs it does nothing");
    return e;
}

// Does nothing on null, so a panel that FindPanel missed costs a log line and no more.
void Hide(const engine::Ref<engine::Entity>& e) {
    if (e) e->SetActive(false);
}

}  // namespace

void UIHandler::OnFirstFrame() {
    elementPanel = FindPanel("ScrollView");
    savePanel = FindPanel("SavePanel");
    loadPanel = FindPanel("LoadPanel");
    fire = FindPanel("bonba");
    cannon = FindPanel("Cylinder");
    buildingListPanel = FindPanel("Building List");
    loadingAnimPanel = FindPanel("LoadingAnimPanel2");
    Hide(savePanel);
    Hide(loadPanel);
    Hide(fire);
    Hide(cannon);
    buildFinished = false;
    Hide(buildingListPanel);
    Hide(loadingAnimPanel);
    // Any stored value but 1 leaves the instructions showing.
    if (engine::app().settings().GetInt(instructionPanelPref::DONT_SHOW_KEY) == 1)
        Hide(instructionPanel);
}

void UIHandler::ResetClassState() {
    elementPanel = savePanel = loadPanel = fire = cannon = buildingListPanel = loadingAnimPanel =
        nullptr;
    buildFinished = false;
}

}  // namespace game
