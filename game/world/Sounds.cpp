/*
 * Loads a sound through the application's resources; a failed load is logged on each call and the
 * null is handed on to the caller.
 */
#include "game/world/Sounds.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game::world {

std::shared_ptr<engine::Sound> SoundOrWarn(std::string_view name, std::string_view silence) {
    auto s = engine::app().resources().Load<engine::Sound>(name);
    if (!s)
        engine::Log::Warning("Sound \"" + std::string(name) + "\" is missing; " +
                             std::string(silence));
    return s;
}

}  // namespace game::world
