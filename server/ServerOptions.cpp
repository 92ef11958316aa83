/*
 * Turns the command line's arguments into a filled ServerOptions, an error text or a request for
 * help. Parse starts from the defaults, takes the arguments from left to right as names and
 * values, and checks a value before storing it, so the first bad argument ends the parse. Plain
 * counts share one table of fields and ranges, while the other options have branches of their own.
 * Whether two options exclude each other is settled after the last argument.
 */
#include "server/ServerOptions.h"

#include <charconv>
#include <map>

namespace server {

namespace {

// Accepts text only when the whole of it is a decimal number from low to high, both included.
// from_chars skips no leading space and takes no plus sign, and the test of end refuses a tail:
// "80" passes, while " 80", "+80", "80x" and "" fail. On failure out keeps its old value.
template <class T>
bool ParseNumber(const std::string& text, T low, T high, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// The options that take a count, each with its field and its range.
struct CountOption {
    std::size_t ServerOptions::*field;
    std::size_t low, high;
};
const std::map<std::string, CountOption>& CountOptions() {
    // maxConnections and maxSpooledBytes default to 0, which is below their low bound here, so the
    // special meaning of 0 is had by leaving the option out, not by passing it.
    static const std::map<std::string, CountOption> options = {
        {"--max-listed", {&ServerOptions::maxListed, 1, 10'000'000}},
        {"--max-uploads-per-minute", {&ServerOptions::maxUploadsPerMinute, 1, 1'000'000}},
        {"--max-connections-per-client", {&ServerOptions::maxConnectionsPerClient, 1, 1'000'000}},
        {"--max-connections", {&ServerOptions::maxConnections, 1, 10'000'000}},
        {"--max-pending-bytes", {&ServerOptions::maxPendingBytes, 1 << 20, std::size_t{1} << 40}},
        {"--max-spooled-bytes", {&ServerOptions::maxSpooledBytes, 1 << 20, std::size_t{1} << 40}},
        {"--max-cached-bytes", {&ServerOptions::maxCachedBytes, 0, std::size_t{1} << 40}},
    };
    return options;
}

}  // namespace

const char* ServerOptions::Usage() {
    return "usage: topple-server [--host 127.0.0.1] [--port 8080] "
           "[--data DIR | --store postgresql://USER@HOST:PORT/DB]\n"
           "                     [--max-upload BYTES] [--max-list-upload BYTES]"
           " [--request-timeout SECONDS]\n"
           "                     [--idle-timeout SECONDS] [--max-listed NAMES]\n"
           "                     [--max-uploads-per-minute N] [--max-connections-per-client N]\n"
           "                     [--max-connections N] [--max-pending-bytes BYTES]\n"
           "                     [--max-spooled-bytes BYTES] [--spool-dir DIR]\n"
           "                     [--max-cached-bytes BYTES]   (stored files kept in memory)\n"
           "                     [--web DIR]   (the browser build, served at /)\n";
}

std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args,
                                                  std::string& error, bool& help) {
    ServerOptions options;
    help = false;
    // dataFolder has a default, so its content cannot tell whether --data was given.
    bool dataGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        if (name == "--help" || name == "-h") {
            // error is left as it was, so the caller tells help from a mistake by this flag. Later
            // arguments are not looked at.
            help = true;
            return std::nullopt;
        }
        // Splits at the first '=', so the value may hold more of them: --web=a=b gives the name
        // --web and the value a=b.
        if (std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like, and the increment keeps it
            // from being read as an option in the next round.
            value = args[++i];
        } else {
            error = "missing value for " + name;
            return std::nullopt;
        }
        if (name == "--host") {
            if (value.empty()) {
                error = "--host needs an address";
                return std::nullopt;
            }
            options.host = value;
        } else if (name == "--port") {
            if (!ParseNumber(value, 0, 65535, options.port)) {
                error = "--port needs a number from 0 to 65535, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (name == "--data") {
            if (value.empty()) {
                error = "--data needs a folder";
                return std::nullopt;
            }
            options.dataFolder = value;
            dataGiven = true;
        } else if (name == "--store") {
            if (value.empty()) {
                error = "--store needs a PostgreSQL connection string";
                return std::nullopt;
            }
            options.store = value;
        } else if (name == "--max-upload") {
            // The type is named because the bounds 1 and std::size_t{1} << 30 differ in type, so T
            // could not be deduced from them.
            if (!ParseNumber<std::size_t>(value, 1, std::size_t{1} << 30, options.maxUpload)) {
                error = "--max-upload needs a number of bytes from 1 to 1073741824, not \"" +
                        value + "\"";
                return std::nullopt;
            }
        } else if (name == "--max-list-upload") {
            if (!ParseNumber<std::size_t>(value, 1, std::size_t{1} << 30, options.maxListUpload)) {
                error = "--max-list-upload needs a number of bytes from 1 to 1073741824, not \"" +
                        value + "\"";
                return std::nullopt;
            }
        } else if (name == "--spool-dir") {
            if (value.empty()) {
                error = "--spool-dir needs a folder";
                return std::nullopt;
            }
            options.spoolFolder = value;
        } else if (name == "--web") {
            if (value.empty()) {
                error = "--web needs a folder";
                return std::nullopt;
            }
            options.webFolder = value;
        } else if (name == "--request-timeout") {
            if (!ParseNumber(value, 1, 3600, options.requestSeconds)) {
                error = "--request-timeout needs a number of seconds from 1 to 3600, not \"" +
                        value + "\"";
                return std::nullopt;
            }
        } else if (name == "--idle-timeout") {
            if (!ParseNumber(value, 1, 3600, options.idleSeconds)) {
                error = "--idle-timeout needs a number of seconds from 1 to 3600, not \"" + value +
                        "\"";
                return std::nullopt;
            }
        } else if (const auto count = CountOptions().find(name); count != CountOptions().end()) {
            const auto& [field, low, high] = count->second;
            // options.*field is the member the table row points to. For --max-listed 0 the parse
            // fails, as low is 1, and the message quotes the row's 1 and 10000000.
            if (!ParseNumber<std::size_t>(value, low, high, options.*field)) {
                error = name + " needs a number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + value + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    // Tested after the loop, so the order of the two options does not matter. store needs no flag:
    // it starts empty, and an empty value was refused above.
    if (dataGiven && !options.store.empty()) {
        error = "--data and --store each name where the files are kept; give one";
        return std::nullopt;
    }
    return options;
}

}  // namespace server
