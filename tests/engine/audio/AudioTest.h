/*
 * Adds two helpers to the app fixture: one makes mono clips of constant value, the other a new
 * entity carrying an audio source.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/AppTest.h"

// A fresh headless app per test (60 frames a second), with clips of known length.
class AudioTest : public tests::support::AppTest {
protected:
    // At 8000 samples a second, 0.25 s gives 2000 samples; a fraction of a sample is cut off.
    static std::shared_ptr<engine::Sound> Clip(const char* name, double seconds,
                                               float value = 0.5f) {
        return std::make_shared<engine::Sound>(
            name, 8000, 1, std::vector<float>(static_cast<size_t>(seconds * 8000), value));
    }
    engine::AudioSource& Source(const char* entity) {
        return app->CreateEntity(entity).AddComponent<engine::AudioSource>();
    }
};
