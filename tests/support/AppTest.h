#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace tests::support {

// A fresh headless app per test, its data folder in a temp folder, the log captured quietly.
// It carries the game's name, so it reads the game's environment variables (TOPPLE_URL_OPENER).
class AppTest : public ::testing::Test {
protected:
    explicit AppTest(double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        Restart();
    }
    ~AppTest() override { app.reset(); }

    // A new app on the same data folder, as after a restart of the game.
    void Restart() {
        app.reset();
        app = std::make_unique<engine::App>(engine::AppConfig{
            .name = "topple", .dataDir = dir.str(), .seed = 1, .frameTime = frameTime_});
    }

    TempDir dir;
    std::unique_ptr<engine::App> app;

private:
    double frameTime_;
};

}  // namespace tests::support
