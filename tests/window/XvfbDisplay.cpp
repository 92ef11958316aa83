#include "XvfbDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    for (int attempt = 0; attempt < 40 && pid_ < 0; ++attempt) {
        int n = start + attempt * 7;
        // Appended rather than prepended: g++ 12 at -O3 warns falsely on "literal" + string.
        const std::string number = std::to_string(n);
        std::string lock = std::string("/tmp/.X").append(number).append("-lock");
        std::string socket = std::string("/tmp/.X11-unix/X").append(number);
        if (Exists(lock) || Exists(socket)) continue;
        std::string display = std::string(":").append(number);
        pid_t pid = ::fork();
        if (pid < 0) {
            error_ = "fork failed";
            return;
        }
        if (pid == 0) {
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once its socket shows; gone early means the number was taken after all.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool up = false, died = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Exists(socket)) {
                up = true;
                break;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                died = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (up) {
            pid_ = pid;
            name_ = display;
            ::setenv("DISPLAY", display.c_str(), 1);
            return;
        }
        if (!died) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (died && attempt == 0 && !Exists("/usr/bin/Xvfb")) {
            error_ = "Xvfb is not installed";
            return;
        }
    }
    if (error_.empty()) error_ = "no Xvfb server could be started";
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (hadDisplay_)
        ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace testing_window
