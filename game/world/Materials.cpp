/*
 * Loads a material by name and, when there is none, builds a plain one under the same name.
 * MaterialOr does so silently and can add a picture, while MaterialOrWarn logs each miss.
 * Substitutes are not kept here, so two misses of one name give two separate materials.
 */
#include "game/world/Materials.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game::world {

namespace {

std::shared_ptr<engine::Material> StandIn(std::string_view name, engine::Color fallback,
                                          std::string_view picture) {
    auto m = std::make_shared<engine::Material>(std::string(name), fallback);
    // An empty name skips the look-up; a picture that fails to load leaves just the fallback
    // colour.
    if (!picture.empty()) m->picture = engine::app().resources().Load<engine::Picture>(picture);
    return m;
}

}  // namespace

std::shared_ptr<engine::Material> MaterialOr(std::string_view name, engine::Color fallback,
                                             std::string_view picture) {
    if (auto m = engine::app().resources().Load<engine::Material>(name)) return m;
    return StandIn(name, fallback, picture);
}

std::shared_ptr<engine::Material> MaterialOrWarn(std::string_view name, engine::Color fallback) {
    if (auto m = engine::app().resources().Load<engine::Material>(name)) return m;
    engine::Log::Warning("Material \"" + std::string(name) + "\" is missing; a plain one is used");
    return StandIn(name, fallback, {});
}

}  // namespace game::world
