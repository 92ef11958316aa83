#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

// A fresh app per test, with its data folder in a temp folder.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        engine::AppConfig config;
        config.dataDir = dir.str();
        config.seed = 1;
        app = std::make_unique<engine::App>(config);
    }
    ~EngineTest() override { app.reset(); }

    testing_support::TempDir dir;
    std::unique_ptr<engine::App> app;
};
