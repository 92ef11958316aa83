#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The command line of `topple`.
struct Options {
    bool headless = false;
    std::optional<int> frames;       // stop after this many frames
    std::string dataDir;             // overrides the data folder
    std::optional<uint32_t> seed;    // random seed
    std::string driveFile;           // a drive script to play (headless)
    std::optional<int> demo;         // level the bot plays (headless)
    bool checkLevels = false;        // check that every level stands and can be won
    std::optional<int> level;        // open this level once the menu is up
    bool help = false;
};

// Parses argv[1..]; on a bad command line returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace app
