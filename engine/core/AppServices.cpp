/*
 * Derives per-app environment variable names, picks and creates the data folder, and hands web
 * addresses to the platform. The same naming rule serves both the folder override and the choice
 * of URL opener. An address is checked first, then recorded, then opened in a browser tab under
 * Emscripten or through a child process elsewhere. Failures are logged and not thrown to the
 * caller by the opener or the folder creation.
 */
#include "engine/core/AppServices.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/core/ChildProcess.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

std::string AppServices::EnvironmentName(std::string_view appName, std::string_view suffix) {
    std::string out;
    for (char c : appName) {
        // std::isalnum and std::toupper need a value in the unsigned char range; a plain char may
        // be negative.
        auto u = static_cast<unsigned char>(c);
        out.push_back(std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_');
    }
    out += '_';
    out += suffix;
    return out;
}

fs::path AppServices::ResolveDataFolder(const std::string& appName, const std::string& override) {
    const std::string dataDirVariable = EnvironmentName(appName, "DATA_DIR");
    fs::path folder;
    if (!override.empty()) {
        folder = override;
    } else if (const char* env = std::getenv(dataDirVariable.c_str()); env && *env) {
        folder = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = fs::path(xdg) / appName;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = fs::path(home) / ".local" / "share" / appName;
    } else {
        folder = fs::current_path() / (appName + "-data");
    }
    std::error_code ec;
    // With the error code this does not throw, and a folder that already exists is no error. The
    // path is returned even after a failure.
    fs::create_directories(folder, ec);
    if (ec) Log::Error("Cannot create the data folder " + folder.string() + ": " + ec.message());
    return folder;
}

// The scheme must be in lower case. Spaces and control characters are refused, while bytes from
// 0x80 up pass because of the unsigned cast.
static bool IsWebAddress(std::string_view url) {
    if (!(url.starts_with("http://") || url.starts_with("https://"))) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

void AppServices::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Not opening \"" + std::string(url) + "\": not an http or https address");
        return;
    }
    // Recorded before the launch, so the entry stays even when no handler can be started.
    openedUrls_.emplace_back(url);
#ifdef __EMSCRIPTEN__
    // A new tab; the game's page stays as it is. A blocked pop-up is the browser's to report.
    std::string address(url);
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
    Log::Info("Opened " + address + " in a new tab");
#else
    const char* opener = std::getenv(EnvironmentName(appName_, "URL_OPENER").c_str());
    // The variable's value is one program name or path; it is not split into arguments.
    std::string program = opener && *opener ? opener : "xdg-open";
    std::string address(url);
    // Destroying this handle would kill the opener, which is why it is moved into the waiting
    // thread below.
    ChildProcess handler = ChildProcess::Start({program, address});
    if (!handler.started()) {
        Log::Warning("Cannot open " + address + ": no handler (" + handler.error() + ")");
        return;
    }
    Log::Info("Opened " + address + " with " + program);
    // The handler runs on its own; only its end is waited for, so it leaves no zombie.
    std::thread([h = std::move(handler)]() mutable { h.Wait(); }).detach();
#endif
}

}  // namespace engine
