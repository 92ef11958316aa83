/*
 * Moves elements between their floating, placed and undone states, with the tags and the layer of
 * the entities as the record of which is which. FixAndCreate fixes whatever still floats before it
 * clones a template, and Undo looks for a floating element before it turns to the placed ones.
 * Fix, Join and Undo raise `changes`, so a result kept from an older count must be worked out
 * again.
 */
#include "game/editor/BuildingElements.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/core/Tags.h"
#include "game/editor/RestingPlace.h"
#include "game/editor/UIHandler.h"

namespace game {

void BuildingElements::Fix(engine::Entity& element) {
    // Moved before the count goes up, so that whatever is worked out at the new count sees the
    // final position.
    RestingPlace::LiftOut(element);
    element.SetTag(tags::kPlaced);
    element.SetLayer(LAYER);
    ++changes;
}

void BuildingElements::Join(const std::vector<engine::Entity*>& loaded) {
    // The layer comes first: InsideAnother looks only at what Standing returns, so without it the
    // loaded elements would not be noticed below.
    for (engine::Entity* e : loaded) e->SetLayer(LAYER);
    ++changes;
    for (engine::Entity* floating : engine::app().FindAllWithTag(tags::kNotPlaced))
        if (RestingPlace::InsideAnother(*floating))
            floating->transform().SetPosition(RestingPlace::Free(*floating));
}

std::vector<engine::Entity*> BuildingElements::Standing() {
    std::vector<engine::Entity*> standing;
    // Undo leaves the layer as it is, so an element taken back is kept out by the active and
    // destroyed checks until it is gone.
    for (const auto& e : engine::app().activeScene().entities())
        if (Stands(*e) && e->activeInHierarchy() && !e->IsDestroyed()) standing.push_back(e.get());
    return standing;
}

std::vector<engine::Ref<engine::Entity>> BuildingElements::FixFloating() {
    std::vector<engine::Ref<engine::Entity>> fixed;
    for (engine::Entity* e : engine::app().FindAllWithTag(tags::kNotPlaced)) {
        Fix(*e);
        fixed.emplace_back(e);
    }
    return fixed;
}

engine::Entity* BuildingElements::FixAndCreate(std::vector<engine::Ref<engine::Entity>>& fixed,
                                               std::string_view templateName, engine::Quat rotation,
                                               std::optional<engine::Vec3> localScale) {
    // Filled before the checks below, so the caller gets the fixed elements even when nullptr is
    // returned.
    fixed = FixFloating();
    if (UIHandler::buildFinished) return nullptr;
    engine::App& app = engine::app();
    // The elements just fixed count too: with 999 placed and one floating, the count here is 1000
    // and nothing is created.
    if (app.FindAllWithTag(tags::kPlaced).size() >= MAX_ELEMENTS) {
        engine::Log::Warning("A building holds at most " + std::to_string(MAX_ELEMENTS) +
                             " elements: nothing was created");
        return nullptr;
    }
    const engine::Entity* original = app.resources().LoadTemplate(templateName);
    if (!original) {
        engine::Log::Warning("No element template is named \"" + std::string(templateName) +
                             "\": nothing was created");
        return nullptr;
    }
    engine::Entity& clone = app.Instantiate(*original, SPAWN_POSITION, rotation);
    if (localScale) clone.transform().SetLocalScale(*localScale);
    // The pointer sees through the floating element to the cell or the column behind it.
    clone.SetLayer(engine::Physics::kIgnoreRaycastLayer);
    // Free measures the clone's box, so the scale has to be set before this.
    clone.transform().SetPosition(RestingPlace::Free(clone));
    return &clone;
}

bool BuildingElements::Undo() {
    if (UIHandler::buildFinished) return false;
    engine::App& app = engine::app();
    engine::Entity* newest = app.FindWithTag(tags::kNotPlaced);
    if (!newest) {
        // Elements are fixed in the order they were made, which is the order the scene keeps.
        std::vector<engine::Entity*> placed = app.FindAllWithTag(tags::kPlaced);
        if (!placed.empty()) newest = placed.back();
    }
    if (!newest) return false;
    // Out of every search at once: the entity itself goes at the end of the frame.
    newest->SetTag("Untagged");
    newest->SetActive(false);
    engine::Destroy(*newest);
    ++changes;
    return true;
}

}  // namespace game
