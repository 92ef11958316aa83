#pragma once
#include <httplib.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tests::support {

// A building server as plain as the exchange allows, on 127.0.0.1 and a free port: an upload to
// /incoming/upload.php is kept under its file name as it comes, replacing what was there (no
// merge of name lists, no checks), and /incoming/buildings/NAME serves what is kept under NAME
// or answers 404. It starts with nothing, not even a name list.
class PlainServer {
public:
    PlainServer() {
        server_.set_keep_alive_max_count(1);
        server_.Post("/incoming/upload.php",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         if (!req.has_file("theFile")) {
                             res.status = 400;
                             res.set_content("no theFile part", "text/plain");
                             return;
                         }
                         const httplib::MultipartFormData file = req.get_file_value("theFile");
                         {
                             std::lock_guard lock(mutex_);
                             files_[file.filename] = file.content;
                             ++uploads_;
                         }
                         res.set_content("kept " + file.filename, "text/plain");
                     });
        server_.Get(R"(/incoming/buildings/(.+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        const auto found = files_.find(req.matches[1].str());
                        if (found == files_.end()) {
                            res.status = 404;
                            res.set_content("not found", "text/plain");
                            return;
                        }
                        res.set_content(found->second, "application/octet-stream");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PlainServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    PlainServer(const PlainServer&) = delete;
    PlainServer& operator=(const PlainServer&) = delete;

    // The base address, as the game's setting takes it.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::optional<std::string> File(const std::string& fileName) const {
        std::lock_guard lock(mutex_);
        const auto found = files_.find(fileName);
        if (found == files_.end()) return std::nullopt;
        return found->second;
    }
    int Uploads() const {
        std::lock_guard lock(mutex_);
        return uploads_;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    int uploads_ = 0;
};

}  // namespace tests::support
