/*
 * Gives each test an app with seed 1 and a temporary data folder, with log echo off and the
 * managers' static state cleared before the app is built.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"
#include "support/TempDir.h"

// A fresh app (and a fresh run for the managers' class-wide state) per test.
class GameTest : public ::testing::Test {
protected:
    GameTest() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        game::GameManager::ResetClassState();
        game::AdManager::ResetClassState();
        game::InputService::ResetClassState();
        engine::AppConfig config;
        config.dataDir = dir.str();
        config.seed = 1;
        app = std::make_unique<engine::App>(config);
    }
    // Ends the app before dir is destroyed, so its data folder outlives it.
    ~GameTest() override { app.reset(); }

    testing_support::TempDir dir;
    std::unique_ptr<engine::App> app;
};
