#pragma once

#include <httplib.h>

#include <string>

#include "server/BuildingStore.h"
#include "server/RequestLog.h"

namespace topple {

// The building server's HTTP side: uploads to /incoming/upload.php, downloads
// from /incoming/buildings/<file name>, each request on a pool thread and
// logged in one line.
class BuildingServer {
public:
    BuildingServer(BuildingStore& store, RequestLog& log);

    // Returns the bound port (a free one when port is 0), or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when it could not.
    bool Listen();
    // Safe from any thread.
    void Stop();

private:
    // Debian's compiled library fixes the listen backlog at 5; many clients
    // connecting at once need more.
    class HttpServer : public httplib::Server {
    public:
        void RaiseBacklog();
    };

    void Upload(const httplib::Request& req, httplib::Response& res);
    void Download(const httplib::Request& req, httplib::Response& res);

    BuildingStore& store_;
    RequestLog& log_;
    HttpServer http_;
};

}  // namespace topple
