/*
 * Parses the command line and hands the options to the headless or the windowed run, whose result
 * becomes the exit code. Bad options print the error and usage to stderr and exit with 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessMain.h"
#include "app/Options.h"
#include "app/window/WindowMain.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = game::app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "topple: %s\n%s", error.c_str(), game::app::Usage());
        return 2;
    }
    // Tested before the mode is chosen, so help wins over --headless and goes to stdout with exit
    // code 0.
    if (options->help) {
        std::fputs(game::app::Usage(), stdout);
        return 0;
    }
    if (options->headless) return game::app::RunHeadless(*options);
    return game::app::RunWindowed(*options);
}
