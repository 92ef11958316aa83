#include "app/HeadlessMain.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/scenes/BuildList.h"

namespace app {

int RunHeadless(const Options& options) {
    engine::AppConfig config;
    config.dataDir = options.dataDir;
    config.seed = options.seed ? options.seed : std::optional<uint32_t>(0u);
    engine::App application(config);
    game::RegisterScenes(application);
    application.LoadScene(0);
    int frame = 0;
    while (application.running() && (!options.frames || frame < *options.frames)) {
        application.StepFrame();
        ++frame;
    }
    engine::Log::Info("Headless run ended after " + std::to_string(frame) + " frames");
    return 0;
}

}  // namespace app
