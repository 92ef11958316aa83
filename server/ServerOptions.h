#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The command line of topple-server.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port, reported on the first output line
    std::string dataFolder = "server-data";
    // A PostgreSQL connection string or URI; when set, the files are kept there instead.
    std::string store;
    std::size_t maxUpload = 1024 * 1024;           // largest accepted building file, in bytes
    std::size_t maxListUpload = 16 * 1024 * 1024;  // largest accepted name list, in bytes
    int requestSeconds = 60;                       // a request must arrive whole within this time
    std::string webFolder;                         // the browser build served at "/"; none if empty
    int idleSeconds = 10;           // a connection that sends nothing for this long is closed
    std::size_t maxListed = 50000;  // the newest names served (all stay stored)
    std::size_t maxUploadsPerMinute = 30;      // per client address
    std::size_t maxConnectionsPerClient = 64;  // per client address
    std::size_t maxConnections = 0;            // 0: below the file descriptor limit
    std::size_t maxPendingBytes = 256u << 20;  // held in memory by unfinished requests together
    std::size_t maxSpooledBytes = 0;           // spooled by them together; 0: maxPendingBytes
    // Where bodies past their buffer in memory are spooled; empty: the data folder, or $TMPDIR
    // (else /tmp) with a PostgreSQL store.
    std::string spoolFolder;
    std::size_t maxCachedBytes = 64u << 20;  // stored files kept in memory for downloads

    // Empty with error set when the arguments are wrong; with help set when
    // --help was asked for.
    static std::optional<ServerOptions> Parse(const std::vector<std::string>& args,
                                              std::string& error, bool& help);
    static const char* Usage();
};

}  // namespace server
