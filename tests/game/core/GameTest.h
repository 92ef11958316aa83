#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"
#include "support/AppTest.h"

// A fresh app (and a fresh run for the managers' class-wide state) per test.
class GameTest : public tests::support::AppTest {
protected:
    GameTest() {
        game::GameManager::ResetClassState();
        game::AdManager::ResetClassState();
        game::InputService::ResetClassState();
    }
};
