#pragma once
#include "engine/core/App.h"

namespace app {

// `--level N`: a normal run that, once the main menu has opened, asks the game manager for
// level N, as the menu's buttons would.
class LevelRequest : public engine::AppSystem {
public:
    explicit LevelRequest(int level) : level_(level) {}
    void EndFrame() override;

private:
    int level_;
    bool asked_ = false;
};

}  // namespace app
