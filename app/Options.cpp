/*
 * Turns the argument list into an Options value in one pass from left to right, stopping at the
 * first argument it cannot accept. Options that take a value fetch it through one helper that also
 * moves the loop past it, and numbers go through ParseNumber before their range is tested.
 * Conflicts between options are tested after the pass, so their order on the command line does not
 * matter. A repeated option overwrites its earlier value.
 */
#include "app/Options.h"

#include <charconv>

namespace game::app {

// The highest level number accepted. The help text and RunHeadless's check of all levels spell out
// 25 themselves, so a change here has to be made there too.
static constexpr int kLevelCount = 25;

// One fixed text: the ranges and defaults in it are typed by hand and must be kept in step with
// the parser and with the defaults in Options.
const char* Usage() {
    return "usage: topple [options]\n"
           "  --headless        run without a window (the game's loop with a fixed frame time)\n"
           "  --frames N        stop after N frames\n"
           "  --level N         open level N (1 to 25) once the main menu is up\n"
           "  --scene NAME      open the named scene NAME (\"Build Scene\", ...) once the main\n"
           "                    menu is up\n"
           "  --data-dir DIR    keep settings and files in DIR (default: $TOPPLE_DATA_DIR,\n"
           "                    else $XDG_DATA_HOME/topple, else ~/.local/share/topple)\n"
           "  --seed S          seed the random numbers with S, so runs repeat\n"
           "  --drive FILE      play the drive script FILE (with --headless); exit 1 when an\n"
           "                    expectation fails, 2 when the script cannot be read\n"
           "  --demo N          the bot plays level N (with --headless): one line per shot,\n"
           "                    then a JSON line with the result\n"
           "  --check-levels    check that every level stands untouched and that the bot wins\n"
           "                    it with five balls (with --headless); exit 1 naming failures\n"
           "  --check-level N   check level N alone and print its verdict as a JSON line\n"
           "                    (what --check-levels runs for each level)\n"
           "  --window WxH      open the window W x H pixels large (default 1280x720)\n"
           "  --screenshot FILE write a PNG of the window after the last frame (--frames N,\n"
           "                    default 60) and exit\n"
           "  --stats           print frame times (in the window also draw calls) once a second\n"
           "                    and at the end\n"
           "  --fps N           at most N frames a second in the window (0: no cap; default\n"
           "                    the MaxFramesPerSecond setting, else 60); vertical sync is\n"
           "                    used when the driver offers it\n"
           "  --help            show this text\n";
}

template <class T>
static bool ParseNumber(const std::string& text, T& out) {
    // The whole text must be the number: "12" passes, while "12x" leaves end before the x and
    // fails. Empty text, a leading space or plus sign, and a value too large for T fail as well.
    // With an unsigned T a minus sign also fails.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns the argument after the current one, or null with the error set when there is
        // none. It takes that argument whatever it looks like, so "--scene --stats" asks for a
        // scene named "--stats".
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            // Moving i here keeps the loop from reading the value as an option. The reference a
            // still names the option itself, which later error messages rely on.
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Only noted here, so a bad argument after it still makes the parse fail.
            o.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            int n = 0;
            if (!v) return std::nullopt;
            // Zero is accepted and stays distinct from no limit, which is an empty optional.
            if (!ParseNumber(*v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--level") {
            const std::string* v = value("a level number");
            int n = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, n) || n < 1 || n > kLevelCount) {
                error = "--level takes a level number from 1 to " + std::to_string(kLevelCount) +
                        ", not \"" + *v + "\"";
                return std::nullopt;
            }
            o.level = n;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--window") {
            const std::string* v = value("a size such as 1280x720");
            if (!v) return std::nullopt;
            // Splits at the first x: "1280x720" has it at index 4, giving "1280" and "720". In
            // "800x600x2" the second part is "600x2", which ParseNumber refuses, and "1280x"
            // leaves an empty height, refused too.
            size_t x = v->find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) ||
                !ParseNumber(v->substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--window takes WIDTHxHEIGHT in pixels (64 to 8192), not \"" + *v + "\"";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file name");
            if (!v) return std::nullopt;
            o.screenshotFile = *v;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--fps") {
            const std::string* v = value("a number of frames a second");
            int n = 0;
            if (!v) return std::nullopt;
            // A stored 0 means no cap, while leaving the option out keeps fps empty so that the
            // setting can decide.
            if (!ParseNumber(*v, n) || n < 0 || n > 1000) {
                error = "--fps takes a number of frames a second from 0 (no cap) to 1000, not \"" +
                        *v + "\"";
                return std::nullopt;
            }
            o.fps = n;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            // Unsigned, so the full 32-bit range is accepted, from 0 to 4294967295, and "-1" is
            // refused.
            uint32_t s = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, s)) {
                error = "--seed takes a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--drive") {
            const std::string* v = value("a drive script file");
            if (!v) return std::nullopt;
            o.driveFile = *v;
        } else if (a == "--demo" || a == "--check-level") {
            // Both options take the same range and differ only in the field that receives the
            // number, chosen by the option's name below.
            const std::string* v = value("a level number");
            int n = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, n) || n < 1 || n > kLevelCount) {
                error = a + " takes a level number from 1 to " + std::to_string(kLevelCount) +
                        ", not \"" + *v + "\"";
                return std::nullopt;
            }
            (a == "--demo" ? o.demo : o.checkLevel) = n;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.level && !o.scene.empty()) {
        error = "--level and --scene each choose the scene to open: give one of them";
        return std::nullopt;
    }
    // Tests whether a limit was given, not its size, so "--frames 0" is refused with a script too.
    if (!o.driveFile.empty() && o.frames) {
        error = "--frames does not go with --drive: the script decides how many frames run";
        return std::nullopt;
    }
    return o;
}

}  // namespace game::app
