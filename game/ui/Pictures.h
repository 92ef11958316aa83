#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace game {

// The pictures of one scene's widgets, by name from the resources. A missing picture never stops
// the scene: the caller draws a plain stand-in, and Report names every missing one in a single
// warning once the scene is built. Do not keep it past the build; it only gathers names.
class Pictures {
public:
    // The loaded picture, or null (remembered as missing).
    std::shared_ptr<engine::Picture> Find(std::string_view name);
    // The loaded picture, or a plain one of `color` standing in (remembered as missing).
    std::shared_ptr<engine::Picture> Get(std::string_view name, int width, int height,
                                         engine::Color color, bool round = false);
    // One warning, "<where>: pictures missing, drawn plain: a, b", when any was missing.
    void Report(const std::string& where) const;
    const std::set<std::string, std::less<>>& missing() const { return missing_; }

    // A picture of one colour; a round one is a disc inside the square, clear around it.
    static std::shared_ptr<engine::Picture> Plain(std::string_view name, int width, int height,
                                                  engine::Color color, bool round);

private:
    std::set<std::string, std::less<>> missing_;
};

}  // namespace game
