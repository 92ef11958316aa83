/*
 * Picks one of several windowless runs from the options and turns its outcome into the exit code.
 * Level checks and the bot return early; otherwise an app is built, its scenes registered, the
 * start request added and scene 0 loaded, in that order. A drive script then steps that app
 * itself, or else the plain loop steps it until it stops or reaches the frame limit. Exit code 2
 * means the script or scene name was refused before any frame ran.
 */
#include "app/HeadlessMain.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/FrameStats.h"
#include "app/LevelRequest.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/drive/DriveParser.h"
#include "engine/drive/DriveRunner.h"
#include "engine/setup/PlatformSetup.h"
#include "game/core/AppName.h"
#include "game/devtools/LevelBot.h"
#include "game/devtools/LevelCheck.h"
#include "game/scenes/BuildList.h"

namespace game::app {

int RunHeadless(const Options& options) {
    // The level check and the bot run their own apps.
    if (options.checkLevels) return game::LevelCheck::Run(std::cout, options.dataDir, 1, 25);
    // The verdict goes to the output only: this path returns 0 whatever it is, unlike the check of
    // all levels, whose result becomes the exit code.
    if (options.checkLevel) {
        game::LevelCheck::RunOne(std::cout, *options.checkLevel, options.dataDir,
                                 game::RegisterScenes);
        return 0;
    }
    if (options.demo) {
        game::BotResult r =
            game::LevelBot::Play(*options.demo, options.dataDir, &std::cout, game::RegisterScenes);
        std::cout << game::LevelBot::ResultLine(r) << std::endl;
        return 0;
    }

    // A script that cannot be read stops the run before anything starts.
    std::optional<engine::DriveScript> script;
    if (!options.driveFile.empty()) {
        std::vector<std::string> errors;
        script = engine::LoadDriveScript(options.driveFile, errors);
        if (!script) {
            for (const std::string& e : errors) std::fprintf(stderr, "topple: %s\n", e.c_str());
            return 2;
        }
    }

    engine::AppConfig config;
    config.name = game::kAppName;
    config.dataDir = options.dataDir;
    // Without a given seed the run uses 0, so plain headless runs start from the same seed each
    // time.
    config.seed = options.seed ? options.seed : std::optional<uint32_t>(0u);
    engine::App application(config);
    engine::AddPlatform(application);
    game::RegisterScenes(application);
    // The scene name is looked up among the app's named scenes, so this comes after
    // RegisterScenes.
    if (std::string error; !AddStartRequest(application, options, error)) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        return 2;
    }
    application.LoadScene(0);

    // The script's steps replace the loop below, so no frame statistics are gathered on this path.
    if (script) {
        engine::DriveResult result = engine::DriveRunner(application, std::cout).Run(*script);
        if (!result.passed) {
            std::fprintf(stderr, "topple: drive script failed at %s\n", result.message.c_str());
            return 1;
        }
        engine::Log::Info("Drive script " + script->file +
                          " passed: " + std::to_string(result.stepsRun) + " steps");
        return 0;
    }

    int frame = 0;
    FrameStats stats;
    // The limit is tested before each step, so a limit of 0 runs no frame, and no limit leaves the
    // end to running().
    while (application.running() && (!options.frames || frame < *options.frames)) {
        const auto begin = std::chrono::steady_clock::now();
        application.StepFrame();
        stats.Count(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        ++frame;
        if (options.stats)
            if (std::optional<std::string> line = stats.TakeSecond())
                std::printf("%s\n", line->c_str());
    }
    if (options.stats) std::printf("%s\n", stats.Run().c_str());
    std::fflush(stdout);
    engine::Log::Info("Headless run ended after " + std::to_string(frame) + " frames");
    return 0;
}

}  // namespace game::app
