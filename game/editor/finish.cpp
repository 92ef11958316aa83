/*
 * Switches the editor from building to the finished state: collects the placed elements and grid
 * cells by tag, hides the editing controls and gives the elements physics. The shared flag in
 * UIHandler makes a second call return at once.
 */
#include "game/editor/finish.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Tags.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/UIHandler.h"
#include "game/editor/cellBG.h"

namespace game {

namespace {

std::vector<engine::Ref<engine::Entity>> AllTagged(const char* tag) {
    std::vector<engine::Ref<engine::Entity>> out;
    for (engine::Entity* e : engine::app().FindAllWithTag(tag)) out.emplace_back(e);
    return out;
}

void Show(const engine::Ref<engine::Entity>& e, bool on) {
    if (e) e->SetActive(on);
}

}  // namespace

void finish::finishLevel() {
    if (UIHandler::buildFinished) return;
    cubes = AllTagged(tags::kPlaced);
    planes = AllTagged(tags::kFundamental);
    const size_t cells = size_t(std::max(cellBG::cellNumber, 0)) * size_t(cellBG::cellNumber);
    // Hides at most as many planes as the grid has cells, 11 × 11 = 121 by default; further
    // entities with that tag stay visible.
    for (size_t i = 0; i < planes.size() && i < cells; ++i) Show(planes[i], false);
    for (const auto& cube : cubes)
        if (cube) cube->AddComponent<engine::Rigidbody>();
    // A button that Find does not return is skipped.
    for (const char* button : {"Place", UNDO_BUTTON})
        if (engine::Entity* e = engine::app().Find(button)) e->SetActive(false);
    Show(UIHandler::cannon, true);
    Show(UIHandler::fire, true);
    UIHandler::buildFinished = true;
    Show(UIHandler::elementPanel, false);
    Show(instructionPanel, false);
}

}  // namespace game
