#include "XvfbDisplay.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace tests::window {

XvfbDisplay::XvfbDisplay() {
    if (const char* d = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = d;
    }
    // The server picks a free display number itself and prints it once it is ready: tests
    // running in parallel can never end up on one another's server. Without -noreset it would
    // restart whenever its last window closed, refusing a test's next window meanwhile.
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::Capture();
    options.err = engine::ChildProcess::Output::Discard();
    engine::ChildProcess server = engine::ChildProcess::Start(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "3000x1600x24", "-noreset", "-nolisten", "tcp"},
        options);
    if (!server.started()) {
        error_ = "Xvfb is not installed (" + server.error() + ")";
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (server.WaitFor(std::chrono::milliseconds(20))) {
            error_ = "Xvfb ended before it was ready";
            return;
        }
        const std::string& out = server.out();
        if (size_t end = out.find('\n'); end != std::string::npos && end > 0) {
            name_ = ":" + out.substr(0, end);
            server_ = std::move(server);
            ::setenv("DISPLAY", name_.c_str(), 1);
            return;
        }
    }
    error_ = "no Xvfb server was ready within 10 seconds";
}

XvfbDisplay::~XvfbDisplay() {
    if (server_.started()) {
        // A terminate signal that lands just before the server goes back to sleep is only seen
        // when it next wakes (up to ten minutes on): after a few seconds it is killed outright.
        server_.Signal(SIGTERM);
        if (!server_.WaitFor(std::chrono::seconds(5))) {
            server_.Signal(SIGKILL);
            server_.Wait();
        }
    }
    if (hadDisplay_)
        ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace tests::window
