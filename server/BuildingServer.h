#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <string>

#include "server/BuildingStore.h"
#include "server/HttpSession.h"
#include "server/RequestLog.h"

namespace topple {

// The building server's HTTP side: uploads to /incoming/upload.php, downloads
// from /incoming/buildings/<file name>, each request logged in one line.
// Connections are served asynchronously by a few threads, so slow or idle
// clients cost a socket each and never keep others waiting.
class BuildingServer {
public:
    BuildingServer(BuildingStore& store, RequestLog& log,
                   std::chrono::steady_clock::duration requestTime);

    // Returns the bound port (a free one when port is 0), or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when it could not.
    bool Listen();
    // Safe from any thread.
    void Stop();

private:
    void Accept();
    HttpAnswer Handle(const HttpSession::Request& request, const std::string& path);
    HttpAnswer Upload(const HttpSession::Request& request);
    HttpAnswer Download(const std::string& fileName);

    BuildingStore& store_;
    RequestLog& log_;
    HttpSession::Limits limits_;
    HttpSession::Handler handler_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptPause_;
};

}  // namespace topple
