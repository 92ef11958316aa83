/*
 * Starts programs with posix_spawn, collects their output through pipes and reaps them. Start
 * turns the options into file actions and keeps the read ends of captured streams. Wait and
 * WaitFor drain those pipes before they ask for the exit code, which Reap then remembers. A handle
 * owns both its process and its descriptors, and gives them up by move, by reaping or by Release.
 */
#include "engine/core/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

extern char** environ;

namespace engine {
namespace {

// Later values win, so `extra` replaces inherited variables of the same name. The split is at the
// first '=', so "A=b=c" gives A the value "b=c"; entries without one are dropped.
std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : extra) vars[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// The pointers lead into `strings`, which must outlive them and stay unchanged. The closing null
// marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Arranges one of the child's streams; for a capture, returns the parent's read end in `readFd`.
bool Arrange(posix_spawn_file_actions_t& actions, int stream, const ChildProcess::Output& o,
             std::vector<int>& childEnds, int& readFd, std::string& error) {
    using Kind = ChildProcess::Output::Kind;
    switch (o.kind) {
        case Kind::Inherit:
            return true;
        case Kind::Discard:
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
            return true;
        case Kind::File:
            posix_spawn_file_actions_addopen(&actions, stream, o.file.c_str(),
                                             O_WRONLY | O_CREAT | (o.append ? O_APPEND : O_TRUNC),
                                             0644);
            return true;
        case Kind::Capture: {
            int fds[2];
            // Close-on-exec keeps the pipe's own descriptors out of started programs; the copy
            // made by dup2 onto the stream does not carry the flag and stays open.
            if (pipe2(fds, O_CLOEXEC) != 0) {
                error = std::string("no pipe: ") + std::strerror(errno);
                return false;
            }
            readFd = fds[0];
            // Start closes this end after the spawn. While the parent held it open, reading would
            // never reach the end of the stream.
            childEnds.push_back(fds[1]);
            posix_spawn_file_actions_adddup2(&actions, fds[1], stream);
            return true;
        }
    }
    return true;
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this == &other) return *this;
    // A child still held by this handle is killed before the new one is taken over.
    Release();
    // The source is left with -1, so its destructor neither kills the child nor closes the
    // descriptors.
    pid_ = std::exchange(other.pid_, -1);
    outFd_ = std::exchange(other.outFd_, -1);
    errFd_ = std::exchange(other.errFd_, -1);
    out_ = std::move(other.out_);
    err_ = std::move(other.err_);
    error_ = std::move(other.error_);
    exitCode_ = std::exchange(other.exitCode_, std::nullopt);
    return *this;
}

ChildProcess::~ChildProcess() {
    Release();
}

void ChildProcess::Release() {
    // Once Reap has collected the child pid_ is -1, so a finished process is not signalled.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    CloseFds();
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& argv, const Options& options) {
    ChildProcess child;
    if (argv.empty() || argv[0].empty()) {
        child.error_ = "no program to start";
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> childEnds;
    bool ok = Arrange(actions, 1, options.out, childEnds, child.outFd_, child.error_);
    // File actions run in order, so stream 1 is already in place here and stderr follows it to its
    // pipe, file or /dev/null.
    if (ok && options.errToOut)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else if (ok)
        ok = Arrange(actions, 2, options.err, childEnds, child.errFd_, child.error_);

    if (ok) {
        // The spawn calls want writable char pointers, so the arguments are copied.
        std::vector<std::string> args = argv;
        std::vector<std::string> env = MergedEnvironment(options.environment);
        std::vector<char*> argp = Pointers(args), envp = Pointers(env);
        pid_t pid = -1;
        const bool path = argv[0].find('/') == std::string::npos;
        const int rc =
            path ? posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data())
                 : posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        if (rc == 0) {
            child.pid_ = pid;
        } else {
            // The spawn calls return the error number instead of setting errno.
            child.error_ = argv[0] + ": " + std::generic_category().message(rc);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : childEnds) ::close(fd);
    // A handle that failed to start keeps no read ends, so Wait on it returns -1 at once.
    if (child.pid_ <= 0) child.CloseFds();
    return child;
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& argv) {
    return Start(argv, Options{});
}

void ChildProcess::CloseFds() {
    for (int* fd : {&outFd_, &errFd_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

// Reads what is ready on the capture pipes, waiting up to timeoutMs (-1: until one has data or
// closes); a closed pipe is put away.
void ChildProcess::ReadPipes(int timeoutMs) {
    pollfd fds[2];
    std::string* into[2];
    int* owner[2];
    nfds_t n = 0;
    // `owner` points at the member itself, so closing a pipe below also marks it as closed in the
    // handle.
    if (outFd_ >= 0) fds[n] = {outFd_, POLLIN, 0}, into[n] = &out_, owner[n++] = &outFd_;
    if (errFd_ >= 0) fds[n] = {errFd_, POLLIN, 0}, into[n] = &err_, owner[n++] = &errFd_;
    if (n == 0) return;
    // Covers a timeout as well as an interrupted call; the callers loop and try again.
    if (::poll(fds, n, timeoutMs) <= 0) return;
    char buf[4096];
    for (nfds_t i = 0; i < n; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // One read of at most 4096 bytes for each ready pipe, so 10000 bytes take at least three
        // calls. A hang-up can come with data still in the pipe, so only a read of 0 or a real
        // error closes it.
        const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
        if (got > 0) {
            into[i]->append(buf, size_t(got));
        } else if (got == 0 || errno != EINTR) {
            ::close(*owner[i]);
            *owner[i] = -1;
        }
    }
}

std::optional<int> ChildProcess::Reap(bool block) {
    if (exitCode_) return exitCode_;
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    // Happens only without blocking: the child is still running.
    if (got == 0) return std::nullopt;
    // The system may reuse a reaped pid, so it is forgotten before Signal or Release could hit
    // another process.
    pid_ = -1;
    // A child that calls exit(3) gives 3; one ended by SIGKILL gives -1.
    exitCode_ = got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
}

// The pipes are drained first, because a child facing a full pipe would block and never end. A
// blocking Reap always yields a value.
int ChildProcess::Wait() {
    while (outFd_ >= 0 || errFd_ >= 0) ReadPipes(-1);
    return *Reap(true);
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Waits in slices of at most 5 ms, cut to the time left: 12 ms left gives 5, 3 gives 3,
        // and a passed deadline gives 0.
        const int ms =
            static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 5)));
        if (outFd_ >= 0 || errFd_ >= 0) {
            ReadPipes(ms);
        } else if (auto code = Reap(false)) {
            return code;
        } else if (ms > 0) {
            ::usleep(static_cast<useconds_t>(ms) * 1000);
        }
        if (outFd_ < 0 && errFd_ < 0)
            if (auto code = Reap(false)) return code;
        // `left` was taken at the top of the pass, so even a zero timeout checks the child once.
        if (left.count() <= 0) return std::nullopt;
    }
}

void ChildProcess::Signal(int signal) {
    // The guard matters because kill with a pid of -1 addresses every process the caller may
    // signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::vector<std::pair<std::string, std::string>> environment) {
    ChildProcess::Options options;
    options.out = ChildProcess::Output::Capture();
    options.err = ChildProcess::Output::Capture();
    options.environment = std::move(environment);
    ChildProcess child = ChildProcess::Start(argv, options);
    ProcessResult r;
    // After a failed start exitCode keeps its default of -1, and `error` tells this apart from a
    // child ended by a signal.
    if (!child.started()) {
        r.error = child.error();
        return r;
    }
    r.exitCode = child.Wait();
    r.out = child.out();
    r.err = child.err();
    return r;
}

}  // namespace engine
