#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ChildProcess.h"

// Runs a disabled test of this test program in a child process, its output captured: the
// enabled twin hands it what it needs through the environment and reads what it printed. The
// child's memory, permissions and death are then its own.
inline engine::ChildProcess StartTwin(
    const std::string& test, std::vector<std::pair<std::string, std::string>> environment) {
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::Capture();
    options.errToOut = true;
    options.environment = std::move(environment);
    return engine::ChildProcess::Start(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + test}, options);
}
