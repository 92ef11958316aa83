/*
 * Runs PostgreSQL's own programs as child processes to make, start, stop and delete a private
 * cluster. The constructor does the whole setup in order: find the programs, make the folder, run
 * initdb, then start the server on a chosen port. Commands pass through Run, which switches user
 * under root and keeps the failure text in error_, and Start adds the server's log to that text so
 * the constructor can tell a taken port from other failures. The port and data folder outlive
 * Stop, so Start can follow it.
 */
#include "support/PgCluster.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/ChildProcess.h"
#include "support/FreePort.h"

namespace tests::support {

namespace {

// The newest installed PostgreSQL's programs.
std::string BinaryFolder() {
    // Given an error code, the iterator starts at its end when the folder is missing instead of
    // throwing, so an absent installation comes out as an empty string.
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path());
    if (found.empty()) return {};
    // Versions are compared as numbers: as text, "9" would sort after "16". The folder names must
    // start with a digit, since stoi throws otherwise.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.filename().string()) < std::stoi(b.filename().string());
    });
    return (found.back() / "bin").string();
}

}  // namespace

PgCluster::PgCluster(bool durable) : durable_(durable) {
    bin_ = BinaryFolder();
    if (bin_.empty()) {
        error_ = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
        return;
    }
    // mkdtemp overwrites the X's in place, so it needs a writable string. folder_ is set only once
    // the folder exists, because the destructor deletes whatever it names.
    std::string pattern = (std::filesystem::temp_directory_path() / "topple-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    // mkdtemp gives access to its creator alone, so under root the folder has to change hands
    // before initdb, run as postgres, can write in it.
    if (::geteuid() == 0) {
        const passwd* owner = ::getpwnam("postgres");
        if (owner == nullptr || ::chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            error_ = "running as root needs the postgres system user to own " + folder_;
            return;
        }
    }
    // Made by this process, so under root it needs its own chown; initdb creates the data folder
    // itself, already as the right user.
    std::filesystem::create_directories(folder_ + "/socket");
    if (::geteuid() == 0) {
        const passwd* owner = ::getpwnam("postgres");
        if (::chown((folder_ + "/socket").c_str(), owner->pw_uid, owner->pw_gid) != 0) return;
    }
    if (!Run({bin_ + "/initdb", "-D", folder_ + "/data", "-U", "topple", "--auth=trust", "-E",
              "UTF8", "--locale=C", "--no-sync", "--no-instructions"}))
        return;
    // Another cluster can take the port between its asking and the server's binding: then the
    // server tries another. No other program is handed it, so a restart finds it free.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Run leaves error_ alone on success, so without this a second attempt that works would
        // still carry the first one's message.
        error_.clear();
        port_ = SteadyPort();
        if (Start() || error_.find("Address already in use") == std::string::npos) break;
        std::error_code ignored;
        // pg_ctl appends to an existing log. An old "Address already in use" line would make a
        // later, different failure look like another port clash.
        std::filesystem::remove(folder_ + "/server.log", ignored);
    }
}

// An immediate stop skips the final checkpoint, which costs nothing as the data is deleted next.
// The server must be down before its files go.
PgCluster::~PgCluster() {
    if (running_) Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"});
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

// The "--" ends runuser's own options, so flags such as -D reach the PostgreSQL program.
std::vector<std::string> PgCluster::AsOwner(std::vector<std::string> args) const {
    if (::geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    return args;
}

// AsOwner works on a copy, so args.front() in the message still names the PostgreSQL program and
// not runuser.
bool PgCluster::Run(std::vector<std::string> args) {
    const engine::ProcessResult result = engine::RunProcess(AsOwner(args));
    if (result.exitCode == 0) return true;
    error_ = args.front() + " failed (" + std::to_string(result.exitCode) + "): " + result.out +
             result.err + result.error;
    return false;
}

// The -w flag makes pg_ctl wait up to 30 seconds until the server accepts connections, so callers
// may connect as soon as this returns true.
bool PgCluster::Start() {
    if (running_) return true;
    std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                          "/socket -c listen_addresses=127.0.0.1 -c max_connections=200";
    if (!durable_) options += " -c fsync=off -c full_page_writes=off";
    running_ = Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/server.log", "-o",
                    options, "-w", "-t", "30", "start"});
    if (!running_) {
        std::ifstream in(folder_ + "/server.log");
        error_ += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return running_;
}

bool PgCluster::Stop() {
    if (!running_) return true;
    // A failed stop leaves running_ true, so the destructor tries again.
    running_ = !Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "fast", "-w", "stop"});
    return !running_;
}

std::string PgCluster::Uri(const std::string& database) const {
    return "postgresql://topple@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::unique_ptr<server::PgConnection> PgCluster::Connect(const std::string& database) const {
    std::string error;
    return server::PgConnection::Open(Uri(database), 30000, error);
}

// Process id and counter keep names apart between programs and within one: process 4321 gets
// test_4321_1, then test_4321_2. It connects to "postgres", which initdb creates, because a
// session needs an existing database. Empty on failure.
std::string PgCluster::CreateDatabase() {
    const std::string name =
        "test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    std::unique_ptr<server::PgConnection> conn = Connect("postgres");
    if (!conn) return {};
    // The name is made here of letters and digits only; a database name cannot be a parameter.
    const std::string sql = "CREATE DATABASE " + name;
    if (!conn->Run(sql.c_str()).Ok()) return {};
    return name;
}

PgCluster& PgCluster::Shared() {
    // Built by the first call, even when threads race to it, and destroyed at normal program exit,
    // which stops the server and removes its folder.
    static PgCluster cluster;
    return cluster;
}

}  // namespace tests::support
