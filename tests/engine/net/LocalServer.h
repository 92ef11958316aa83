#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A real HTTP server on 127.0.0.1 and a free port, serving from its own thread while the test
// sets up its routes. Routes must be added before Start().
class LocalServer {
public:
    LocalServer() {
        // One request per connection, so that stopping never waits on an idle keep-alive.
        server.set_keep_alive_max_count(1);
        // Stands for a server that accepts the connection and never answers.
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(hangMutex_);
            hangCv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            res.set_content("late", "text/plain");
        });
    }
    ~LocalServer() {
        {
            std::lock_guard lock(hangMutex_);
            released_ = true;
        }
        hangCv_.notify_all();
        server.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        // The socket listens from here on, so requests queue even before the loop runs.
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() does nothing to a loop that has not started yet, which would then run on and
        // never be joined: the server counts as started only once its loop runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server;

private:
    int port_ = -1;
    std::thread thread_;
    std::mutex hangMutex_;
    std::condition_variable hangCv_;
    bool released_ = false;
};
