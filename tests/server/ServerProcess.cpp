/*
 * Runs the server binary as a child process and watches it from outside, through its log file,
 * signals and /proc. Start lets the system choose the port and reads it back from the log, so Url
 * is only meaningful after Start has succeeded. running_ holds from a successful launch until an
 * early exit or StopWith, and tells the destructor whether a process is left to kill. RunToExit
 * uses a child of its own and leaves this state alone.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

ServerProcess::ServerProcess(std::string store, std::string logPath,
                             std::vector<std::string> extraArgs)
    : store_(std::move(store)), logPath_(std::move(logPath)), extraArgs_(std::move(extraArgs)) {}

ServerProcess::~ServerProcess() {
    if (running_) StopWith(SIGKILL);
}

// A log that can't be opened reads as empty, so the first Start counts from offset 0.
std::string ServerProcess::Log() const {
    std::ifstream in(logPath_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the log after 3 seconds even if the text never came, so the caller has to search the
// result itself.
std::string ServerProcess::WaitForLog(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::string log = Log();
    while (log.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        log = Log();
    }
    return log;
}

std::string ServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool ServerProcess::Start() {
    std::vector<std::string> args = {TOPPLE_SERVER_BINARY,
                                     "--host",
                                     "127.0.0.1",
                                     "--port",
                                     "0",
                                     store_.starts_with("postgresql://") ? "--store" : "--data",
                                     store_};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());

    // Each start appends to the log; look only past what was there before this one began.
    const std::size_t from = Log().size();

    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::ToFile(logPath_, true);
    options.errToOut = true;
    server_ = engine::ChildProcess::Start(args, options);
    if (!server_.started()) return false;
    running_ = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::string marker = "listening on http://127.0.0.1:";
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string log = Log();
        const std::size_t at = log.find(marker, from);
        // The line must be complete before the port is parsed: a half-written "4" of 41234 would
        // pass as port 4. stoi stops at the first character after the digits.
        if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
            port_ = std::stoi(log.substr(at + marker.size()));
            return true;
        }
        // This wait is both the pause between looks at the log and the check for a server that
        // exits during startup, which ends the start without using up the 10 seconds.
        if (server_.WaitFor(std::chrono::milliseconds(5))) {
            running_ = false;
            return false;
        }
    }
    StopWith(SIGKILL);
    return false;
}

// Gives the exit code, or -1 if the child did not start or was still running after 10 seconds.
int ServerProcess::RunToExit(std::vector<std::string> args, const std::string& outputPath) {
    args.insert(args.begin(), TOPPLE_SERVER_BINARY);
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::ToFile(outputPath);
    options.errToOut = true;
    engine::ChildProcess child = engine::ChildProcess::Start(args, options);
    if (!child.started()) return -1;
    // A run that should have failed but serves instead is stopped (the handle kills it).
    return child.WaitFor(std::chrono::seconds(10)).value_or(-1);
}

// Returns the exit code if the signal ends the server within 10 seconds. Otherwise it is killed
// and waited for, and the result is -1, as it is when nothing was running.
int ServerProcess::StopWith(int signal) {
    if (!running_) return -1;
    running_ = false;
    server_.Signal(signal);
    if (auto code = server_.WaitFor(std::chrono::seconds(10))) return *code;
    server_.Signal(SIGKILL);
    server_.Wait();
    return -1;
}

long ServerProcess::StatusKilobytes(const char* field) const {
    std::ifstream status("/proc/" + std::to_string(Pid()) + "/status");
    // For "VmRSS:  1234 kB" and the field "VmRSS:" this gives 1234. The field has to include the
    // colon, since stol throws on text that starts with one.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field)) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

std::vector<ServerProcess::OpenFile> ServerProcess::OpenFilesIn(const std::string& folder) const {
    std::vector<OpenFile> files;
    std::error_code ec;
    // The slash keeps a folder "/tmp/data" from matching files in "/tmp/database".
    const std::string prefix = folder + "/";
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(Pid()) + "/fd", ec)) {
        char target[4096];
        const ssize_t n = ::readlink(entry.path().c_str(), target, sizeof target);
        // readlink adds no terminating zero, so the target is read only by its length n.
        if (n <= 0 || !std::string_view(target, static_cast<std::size_t>(n)).starts_with(prefix))
            continue;
        struct stat info {};
        // Going through the /proc entry reaches the open file itself, so its size is found even
        // after its name was removed.
        if (::stat(entry.path().c_str(), &info) != 0) continue;  // closed meanwhile
        files.push_back({std::string(target, static_cast<std::size_t>(n)),
                         static_cast<std::uintmax_t>(info.st_size)});
    }
    return files;
}
