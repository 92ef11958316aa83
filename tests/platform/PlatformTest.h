#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

// A fresh app per test with its data folder in a temp folder.
class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        Restart();
    }
    ~PlatformTest() override { app.reset(); }

    // A new app on the same data folder, as after a restart of the game.
    void Restart() {
        app.reset();
        engine::AppConfig config;
        config.dataDir = dir.str();
        config.seed = 1;
        app = std::make_unique<engine::App>(config);
    }

    std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::App> app;
};

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
