#pragma once
#include <string>
#include <variant>

#include "engine/core/App.h"

namespace game::app {

// `--level N` or `--scene NAME`: a normal run that, once the main menu has opened, opens level N
// through the game manager, as the menu's buttons would, or the named scene NAME.
class LevelRequest : public engine::AppSystem {
public:
    explicit LevelRequest(int level) : target_(level) {}
    explicit LevelRequest(std::string scene) : target_(std::move(scene)) {}
    void EndFrame() override;

    // Empty when `scene` is one of the app's named scenes; otherwise why not, with their list.
    static std::string CheckSceneName(const engine::App& app, const std::string& scene);

private:
    std::variant<int, std::string> target_;
    bool asked_ = false;
};

// Adds the request the options ask for, if any. False (with `error` set) for an unknown scene.
bool AddStartRequest(engine::App& app, const struct Options& options, std::string& error);

}  // namespace game::app
