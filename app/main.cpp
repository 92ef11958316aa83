#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessMain.h"
#include "app/Options.h"
#include "app/window/WindowMain.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "topple: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (options->headless) return app::RunHeadless(*options);
    return app::RunWindowed(*options);
}
