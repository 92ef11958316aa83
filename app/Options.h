#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::app {

// The command line of `topple`.
struct Options {
    bool headless = false;
    std::optional<int> frames;      // stop after this many frames
    std::string dataDir;            // overrides the data folder
    std::optional<uint32_t> seed;   // random seed
    std::string driveFile;          // a drive script to play (headless)
    std::optional<int> demo;        // level the bot plays (headless)
    bool checkLevels = false;       // check that every level stands and can be won
    std::optional<int> checkLevel;  // check one level, its verdict as a JSON line (headless)
    std::optional<int> level;       // open this level once the menu is up
    std::string scene;              // open this named scene once the menu is up
    int windowWidth = 1280;         // --window WxH
    int windowHeight = 720;
    std::string screenshotFile;  // write a PNG of the window after the last frame, then exit
    bool stats = false;          // print frame times and draw calls
    std::optional<int> fps;      // the window's frame cap (0: none); the setting else
    bool help = false;
};

// Parses argv[1..]; on a bad command line returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace game::app
