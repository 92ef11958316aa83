#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace game {

// The menus' pictures by name, with a plain stand-in when the game's pictures are not loaded, so
// that the menus stay readable (locked, unlocked and focused buttons differ by colour).
class MenuPictures {
public:
    static std::shared_ptr<engine::Picture> Get(std::string_view name, int width, int height,
                                                engine::Color color, bool round = false);
    // A picture of one colour; a round one is a disc inside the square.
    static std::shared_ptr<engine::Picture> Plain(std::string_view name, int width, int height,
                                                  engine::Color color, bool round);
};

}  // namespace game
