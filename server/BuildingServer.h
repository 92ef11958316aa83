#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <memory>
#include <vector>

#include <string>

#include "server/ClientLimits.h"
#include "server/HttpSession.h"
#include "server/RequestLog.h"
#include "server/SharedStore.h"
#include "server/StaticFiles.h"
#include "server/UploadSpool.h"

namespace server {

// The building server's HTTP side: uploads to /incoming/upload.php, downloads
// from /incoming/buildings/<file name>, each request logged in one line.
// Connections are served asynchronously, each by one of a few threads that
// run an event loop of their own (one for every four cores the process may run
// on, up to four), so slow or idle clients cost a socket each and never keep
// others waiting; uploads, which flush to disk, run on a separate pool.
class BuildingServer {
public:
    struct Config {
        std::chrono::steady_clock::duration requestTime = std::chrono::seconds(60);
        std::chrono::steady_clock::duration idleTime = std::chrono::seconds(10);
        server::ClientLimits::Config clients;
        // What the bodies of unfinished requests may hold together in memory, and in the spool.
        std::size_t maxPendingBytes = 256u << 20;
        std::size_t maxSpooledBytes = 256u << 20;
        std::string spoolFolder;  // empty: $TMPDIR or /tmp
    };

    BuildingServer(server::SharedStore& store, RequestLog& log, const Config& config);

    // Returns the bound port (a free one when port is 0), or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when it could not.
    bool Listen();
    // Safe from any thread.
    void Stop();
    // Serves these files at "/" beside the exchange (GET only); call before Listen.
    void ServeFiles(StaticFiles* files) { files_ = files; }

    // The answer to one whole request from a client, as a session asks for it (without the
    // socket: the fuzz targets drive it directly).
    HttpAnswer Handle(const HttpSession::Request& request, const std::string& path,
                      const std::string& client);
    const HttpSession::Limits& Limits() const { return limits_; }
    const server::UploadSpool& Spool() const { return spool_; }

private:
    void Accept();
    HttpAnswer Upload(const HttpSession::Request& request, const std::string& client);
    // Closes a connection the limits refuse, with a short answer.
    void Refuse(boost::asio::ip::tcp::socket& socket, const std::string& client,
                const std::string& why);
    HttpAnswer Download(const std::string& fileName);

    server::SharedStore& store_;
    RequestLog& log_;
    StaticFiles* files_ = nullptr;
    server::PendingBytes pending_;
    server::UploadSpool spool_;
    server::ClientLimits clients_;
    HttpSession::Limits limits_;
    HttpSession::Handler handler_;
    // One loop per serving thread, each on one thread only: no locks between
    // the threads of a connection. The first also accepts.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::size_t nextLoop_ = 0;
    boost::asio::thread_pool work_;
    // Name list uploads: parsed side by side, merged one at a time (the store locks).
    boost::asio::thread_pool listWork_;
    std::atomic<long long> lastRefusalLogged_{0};
    std::atomic<std::size_t> refusedSinceLog_{0};
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptPause_;
};

}  // namespace server
