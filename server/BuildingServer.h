#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <memory>
#include <vector>

#include <string>

#include "server/HttpSession.h"
#include "server/RequestLog.h"
#include "server/SharedStore.h"
#include "server/StaticFiles.h"

namespace server {

// The building server's HTTP side: uploads to /incoming/upload.php, downloads
// from /incoming/buildings/<file name>, each request logged in one line.
// Connections are served asynchronously, each by one of a few threads that
// run an event loop of their own, so slow or idle clients cost a socket each
// and never keep others waiting; uploads, which flush to disk, run on a
// separate pool.
class BuildingServer {
public:
    BuildingServer(server::SharedStore& store, RequestLog& log,
                   std::chrono::steady_clock::duration requestTime);

    // Returns the bound port (a free one when port is 0), or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when it could not.
    bool Listen();
    // Safe from any thread.
    void Stop();
    // Serves these files at "/" beside the exchange (GET only); call before Listen.
    void ServeFiles(StaticFiles* files) { files_ = files; }

private:
    void Accept();
    HttpAnswer Handle(const HttpSession::Request& request, const std::string& path);
    HttpAnswer Upload(const HttpSession::Request& request);
    HttpAnswer Download(const std::string& fileName);

    server::SharedStore& store_;
    RequestLog& log_;
    StaticFiles* files_ = nullptr;
    HttpSession::Limits limits_;
    HttpSession::Handler handler_;
    // One loop per serving thread, each on one thread only: no locks between
    // the threads of a connection. The first also accepts.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::size_t nextLoop_ = 0;
    boost::asio::thread_pool work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptPause_;
};

}  // namespace server
