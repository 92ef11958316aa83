#include "server/BuildingServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace topple {

namespace {

using Clock = std::chrono::steady_clock;

// A request runs start to end on one pool thread, so its start time and the
// note for its log line can live with the thread.
thread_local Clock::time_point tStart;
thread_local bool tStarted = false;
thread_local std::string tNote;

constexpr std::size_t kFormOverhead = 64 * 1024;  // multipart headers around the file

void Answer(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace

void BuildingServer::HttpServer::RaiseBacklog() {
    ::listen(svr_sock_, SOMAXCONN);
}

BuildingServer::BuildingServer(BuildingStore& store, RequestLog& log) : store_(store), log_(log) {
    const std::size_t threads = std::max(32u, 4 * std::thread::hardware_concurrency());
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_keep_alive_max_count(1000);
    // Head and body go out in separate writes; without this each answer waits
    // for the client's delayed acknowledgement.
    http_.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let a second
    // server share the port unnoticed; a busy port must fail instead.
    http_.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http_.set_payload_max_length(store_.MaxUpload() + kFormOverhead);

    http_.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        tStart = Clock::now();
        tStarted = true;
        tNote.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_.Post("/incoming/upload.php",
               [this](const httplib::Request& req, httplib::Response& res) { Upload(req, res); });
    http_.Get(R"(/incoming/buildings/(.*))",
              [this](const httplib::Request& req, httplib::Response& res) { Download(req, res); });

    http_.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 404)
            Answer(res, 404, "not found");
        else if (res.status == 413)
            Answer(res, 413,
                   "the upload is larger than " + std::to_string(store_.MaxUpload()) + " bytes");
        else
            Answer(res, res.status, "request refused");
    });
    http_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            tNote = "internal error";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                tNote += std::string(": ") + e.what();
            } catch (...) {
            }
            Answer(res, 500, "internal error");
        });
    http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        double ms = 0;
        if (tStarted) ms = std::chrono::duration<double, std::milli>(Clock::now() - tStart).count();
        log_.Request(req.method, req.path, res.status, res.body.size(), ms, tNote);
        tStarted = false;
        tNote.clear();
    });
}

void BuildingServer::Upload(const httplib::Request& req, httplib::Response& res) {
    if (!req.is_multipart_form_data()) {
        tNote = "not a multipart form";
        Answer(res, 415, "expected a multipart/form-data upload");
        return;
    }
    const std::size_t parts = req.files.count("theFile");
    if (parts != 1) {
        tNote = parts == 0 ? "no theFile part" : "several theFile parts";
        Answer(res, 400,
               parts == 0 ? "the form has no theFile part"
                          : "the form has more than one theFile part");
        return;
    }
    const httplib::MultipartFormData part = req.get_file_value("theFile");
    BuildingStore::Result result = store_.Store(part.filename, part.content);
    tNote = part.filename + ": " + result.message;
    Answer(res, result.status, result.message);
}

void BuildingServer::Download(const httplib::Request& req, httplib::Response& res) {
    std::optional<std::string> bytes = store_.Load(req.matches[1].str());
    if (!bytes) {
        Answer(res, 404, "not found");
        return;
    }
    res.status = 200;
    res.body = std::move(*bytes);
    res.set_header("Content-Type", "application/octet-stream");
}

int BuildingServer::Bind(const std::string& host, int port) {
    int bound = -1;
    if (port == 0)
        bound = http_.bind_to_any_port(host);
    else if (http_.bind_to_port(host, port))
        bound = port;
    if (bound > 0) http_.RaiseBacklog();
    return bound;
}

bool BuildingServer::Listen() {
    return http_.listen_after_bind();
}

void BuildingServer::Stop() {
    http_.stop();
}

}  // namespace topple
