#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// What one client (one address) may hold and do: connections at once, over all clients too
// (kept below the file descriptors the process has), and uploads a minute. Safe from any
// thread; memory grows only with the clients that hold connections or uploaded in the last
// minute.
class ClientLimits {
public:
    struct Config {
        std::size_t connectionsPerClient = 64;
        std::size_t connections = 4096;
        std::size_t uploadsPerMinute = 30;
    };
    using Clock = std::chrono::steady_clock;

    explicit ClientLimits(Config config) : config_(config) {}

    // A connection's place; it is given back when the last copy goes.
    using Place = std::shared_ptr<void>;
    // Null, with the reason, when the client or the server holds as many as it may.
    Place Admit(const std::string& client, std::string& refused);

    // True when the client may upload now (and counts the upload); false past the rate.
    bool AllowUpload(const std::string& client, Clock::time_point now = Clock::now());

    const Config& config() const { return config_; }

private:
    struct Client {
        std::size_t connections = 0;
        std::deque<Clock::time_point> uploads;  // within the last minute
    };
    void Leave(const std::string& client);
    void Forget(std::unordered_map<std::string, Client>::iterator it);

    Config config_;
    std::mutex mutex_;  // guards what follows
    std::unordered_map<std::string, Client> clients_;
    std::size_t connections_ = 0;
    std::size_t admitted_ = 0;
};

}  // namespace server
