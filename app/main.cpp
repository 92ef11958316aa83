#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessMain.h"
#include "app/Options.h"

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
    if (!options->headless) {
        std::fprintf(stderr,
                     "topple: this build has no window front end yet; run it with --headless\n");
        return 2;
    }
    return app::RunHeadless(*options);
}
