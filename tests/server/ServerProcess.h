#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ChildProcess.h"

// The real topple-server binary, started by a test on a free port of
// 127.0.0.1 with its output in a log file. Its store is a data folder, or a
// PostgreSQL database when given a postgresql:// address.
class ServerProcess {
public:
    ServerProcess(std::string store, std::string logPath, std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts it and waits (up to 10 s) for the line that names its port.
    bool Start();
    // Sends a signal and waits for the exit; returns the exit status, or -1.
    int StopWith(int signal);
    bool Running() const { return running_; }

    // Runs the server binary with these arguments to its exit (for command
    // lines that must fail); its output goes to the file.
    static int RunToExit(std::vector<std::string> args, const std::string& outputPath);

    int Port() const { return port_; }
    int Pid() const { return server_.pid(); }
    // A size of /proc/<pid>/status in kB ("VmRSS:", the resident memory, unless told); -1 when
    // it cannot be read.
    long StatusKilobytes(const char* field = "VmRSS:") const;
    // The files the server holds open under this folder (unlinked ones too) with their sizes.
    struct OpenFile {
        std::string path;  // as the kernel shows it: an unlinked file's ends in " (deleted)"
        std::uintmax_t size = 0;
    };
    std::vector<OpenFile> OpenFilesIn(const std::string& folder) const;
    std::string Url(const std::string& path) const;
    std::string Log() const;
    // The log once it holds text; the server writes a line within a second of the request, so
    // this waits up to a few seconds and then gives the log as it is.
    std::string WaitForLog(const std::string& text) const;

private:
    std::string store_;
    std::string logPath_;
    std::vector<std::string> extraArgs_;
    engine::ChildProcess server_;
    bool running_ = false;
    int port_ = 0;
};
