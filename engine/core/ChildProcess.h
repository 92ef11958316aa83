#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A program started directly from its arguments, never through a shell, so no argument is ever
// read as shell syntax. The handle owns the child: letting it go without Wait() kills and reaps
// the child, so none is left behind as a zombie. Do not share one handle between threads.
class ChildProcess {
public:
    // Where one of the child's output streams goes.
    struct Output {
        enum class Kind { Inherit, Capture, File, Discard };
        Kind kind = Kind::Inherit;
        std::filesystem::path file;
        bool append = false;

        static Output Capture() { return {Kind::Capture, {}, false}; }
        static Output Discard() { return {Kind::Discard, {}, false}; }
        static Output ToFile(std::filesystem::path file, bool append = false) {
            return {Kind::File, std::move(file), append};
        }
    };
    struct Options {
        Output out;
        Output err;
        bool errToOut = false;  // stderr joins stdout (and `err` is not used)
        // Set in the child on top of this process's environment.
        std::vector<std::pair<std::string, std::string>> environment;
    };

    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // argv[0] is looked up on PATH when it holds no slash. When the program cannot be started
    // the handle is not started() and error() says why.
    static ChildProcess Start(const std::vector<std::string>& argv, const Options& options);
    static ChildProcess Start(const std::vector<std::string>& argv);  // streams inherited

    bool started() const { return pid_ > 0 || exitCode_.has_value(); }
    const std::string& error() const { return error_; }
    int pid() const { return pid_; }

    // Waits for the end, reading captured output meanwhile: the exit code, or -1 when the child
    // ended on a signal or never started.
    int Wait();
    // As Wait(), for at most `timeout`; nothing while the child still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    void Signal(int signal);

    // What the child wrote on captured streams so far.
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    void ReadPipes(int timeoutMs);
    std::optional<int> Reap(bool block);
    void CloseFds();
    void Release();  // kills and reaps a child still running

    int pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::string error_;
    std::optional<int> exitCode_;
};

// Runs a program to its end with both streams captured.
struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit normally or could not start
    std::string out;
    std::string err;
    std::string error;  // why it could not start
};
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::vector<std::pair<std::string, std::string>> environment = {});

}  // namespace engine
