#pragma once
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "game/scenes/BuildList.h"
#include "support/TempDir.h"

namespace tests::support {

// Where the Build Scene's camera shows world points when the scene opens (the headless screen is
// the same in every run), as "x y" for a drive script's pointer steps.
class BuildSceneScreen {
public:
    BuildSceneScreen() {
        engine::Log::SetEcho(false);
        app_ = std::make_unique<engine::App>(
            engine::AppConfig{.dataDir = dir_.str(), .seed = 3, .frameTime = 1.0 / 60.0});
        engine::AddPlatform(*app_);
        game::RegisterScenes(*app_);
        app_->LoadScene(0);
        app_->RunUntil([&] { return app_->activeScene().name() == "Menu"; }, 600);
        app_->LoadScene("Build Scene");
        app_->RunFrames(3);
    }
    std::string At(engine::Vec3 world) const {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return std::to_string(int(s.x)) + " " + std::to_string(int(s.y));
    }

private:
    TempDir dir_;
    std::unique_ptr<engine::App> app_;
};

}  // namespace tests::support
