#include "app/Options.h"

#include <charconv>

namespace app {

const char* Usage() {
    return "usage: topple [options]\n"
           "  --headless        run without a window (the game's loop with a fixed frame time)\n"
           "  --frames N        stop after N frames\n"
           "  --data-dir DIR    keep settings and files in DIR (default: $TOPPLE_DATA_DIR,\n"
           "                    else $XDG_DATA_HOME/topple, else ~/.local/share/topple)\n"
           "  --seed S          seed the random numbers with S, so runs repeat\n"
           "  --help            show this text\n";
}

template <class T>
static bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            int n = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            uint32_t s = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, s)) {
                error = "--seed takes a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
