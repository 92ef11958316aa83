#include "XvfbDisplay.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testing_window {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

XvfbDisplay::XvfbDisplay() {
    if (const char* d = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = d;
    }
    // Spread the starting number by process so that tests run in parallel pick different ones.
    int start = 100 + int(::getpid() % 400);
    for (int attempt = 0; attempt < 40 && !server_.started(); ++attempt) {
        int n = start + attempt * 7;
        // Appended rather than prepended: g++ 12 at -O3 warns falsely on "literal" + string.
        const std::string number = std::to_string(n);
        std::string lock = std::string("/tmp/.X").append(number).append("-lock");
        std::string socket = std::string("/tmp/.X11-unix/X").append(number);
        if (Exists(lock) || Exists(socket)) continue;
        std::string display = std::string(":").append(number);
        engine::ChildProcess::Options quiet;
        quiet.out = engine::ChildProcess::Output::Discard();
        quiet.err = engine::ChildProcess::Output::Discard();
        engine::ChildProcess server = engine::ChildProcess::Start(
            {"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, quiet);
        if (!server.started()) {
            error_ = "Xvfb is not installed (" + server.error() + ")";
            return;
        }
        // Ready once its socket shows; gone early means the number was taken after all.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool up = false, died = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Exists(socket)) {
                up = true;
                break;
            }
            if (server.WaitFor(std::chrono::milliseconds(20))) {
                died = true;
                break;
            }
        }
        if (up) {
            server_ = std::move(server);
            name_ = display;
            ::setenv("DISPLAY", display.c_str(), 1);
            return;
        }
        if (!died) {
            server.Signal(SIGTERM);
            server.Wait();
        }
        if (died && attempt == 0 && !Exists("/usr/bin/Xvfb")) {
            error_ = "Xvfb is not installed";
            return;
        }
    }
    if (error_.empty()) error_ = "no Xvfb server could be started";
}

XvfbDisplay::~XvfbDisplay() {
    if (server_.started()) {
        server_.Signal(SIGTERM);
        server_.Wait();
    }
    if (hadDisplay_)
        ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace testing_window
