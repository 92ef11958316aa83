#include "game/editor/BuildingElements.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/editor/UIHandler.h"

namespace game {

std::vector<engine::Ref<engine::Entity>> BuildingElements::FixFloating() {
    std::vector<engine::Ref<engine::Entity>> fixed;
    for (engine::Entity* e : engine::app().FindAllWithTag(NOT_PLACED_TAG)) {
        e->SetTag(PLACED_TAG);
        fixed.emplace_back(e);
    }
    return fixed;
}

engine::Entity* BuildingElements::FixAndCreate(std::vector<engine::Ref<engine::Entity>>& fixed,
                                               std::string_view templateName, engine::Quat rotation,
                                               std::optional<engine::Vec3> localScale) {
    fixed = FixFloating();
    if (UIHandler::buildFinished) return nullptr;
    engine::App& app = engine::app();
    if (app.FindAllWithTag(PLACED_TAG).size() >= MAX_ELEMENTS) {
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
    return &clone;
}

}  // namespace game
