#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ChildProcess.h"
#include "support/TempDir.h"

namespace tests::support {

// Tests start programs the way the game does: directly from their arguments, no shell.
using engine::ProcessResult;
using engine::RunProcess;

inline std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tests::support
