#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

// A fresh app per test (the camera reads its screen size).
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        app = std::make_unique<engine::App>(engine::AppConfig{.dataDir = dir.str(), .seed = 1});
    }
    ~RenderTest() override { app.reset(); }

    tests::support::TempDir dir;
    std::unique_ptr<engine::App> app;
};
