#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/PgConnection.h"

namespace server {

// A few connections to one database, opened when needed and shared by the server's threads.
// While the database cannot be reached, Acquire answers at once with the last reason instead of
// trying again on every request, and tries again after a short pause: the server recovers by
// itself when the database is back. Changes between reachable and unreachable are logged once;
// the notices the database sends on a connection go to the same log.
class PgPool {
public:
    using Log = std::function<void(const std::string&)>;
    // Runs on each new connection before it is handed out (the schema check); false with the
    // reason refuses the connection.
    using Ready = std::function<bool(PgConnection&, std::string& error)>;

    PgPool(std::string conninfo, std::size_t size, int statementTimeoutMs, Log log);

    // A connection for one piece of work, handed back when the lease ends.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept { *this = std::move(other); }
        Lease& operator=(Lease&& other) noexcept;
        ~Lease();
        explicit operator bool() const { return conn_ != nullptr; }
        PgConnection& operator*() const { return *conn_; }
        PgConnection* operator->() const { return conn_.get(); }

    private:
        friend class PgPool;
        Lease(PgPool* pool, std::unique_ptr<PgConnection> conn)
            : pool_(pool), conn_(std::move(conn)) {}
        PgPool* pool_ = nullptr;
        std::unique_ptr<PgConnection> conn_;
    };

    // A connection, or an empty lease with the reason when none can be had now (the database
    // cannot be reached, or every connection stayed busy for the wait).
    Lease Acquire(std::string& error);
    void SetReady(Ready ready) { ready_ = std::move(ready); }

private:
    using Clock = std::chrono::steady_clock;
    void Release(std::unique_ptr<PgConnection> conn);
    void MarkDown(const std::string& reason);

    const std::string conninfo_;
    const std::size_t size_;
    const int statementTimeoutMs_;
    Log log_;
    Ready ready_;
    std::mutex mutex_;  // guards what follows
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::size_t open_ = 0;  // handed out, being opened, or idle
    bool down_ = false;
    Clock::time_point retryAt_;
    std::string downReason_;
};

}  // namespace server
