/*
 * Lends database connections to threads and takes them back through Lease. Acquire prefers an idle
 * connection, opens one while fewer than size_ exist, and otherwise waits for Release to signal.
 * The mutex guards the idle list, the count and the down state, but is let go while connecting,
 * closing and logging. The pool must outlive its leases, which hold a plain pointer to it.
 */
#include "server/PgPool.h"

namespace server {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(500);
constexpr auto kBusyWait = std::chrono::seconds(5);

}  // namespace

PgPool::PgPool(std::string conninfo, std::size_t size, int statementTimeoutMs, Log log)
    : conninfo_(std::move(conninfo)),
      size_(size),
      statementTimeoutMs_(statementTimeoutMs),
      log_(std::move(log)) {}

// The connection held so far goes back first; clearing other.pool_ keeps the emptied lease from
// releasing anything.
PgPool::Lease& PgPool::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        if (pool_ != nullptr && conn_) pool_->Release(std::move(conn_));
        pool_ = other.pool_;
        conn_ = std::move(other.conn_);
        other.pool_ = nullptr;
    }
    return *this;
}

PgPool::Lease::~Lease() {
    if (pool_ != nullptr && conn_) pool_->Release(std::move(conn_));
}

PgPool::Lease PgPool::Acquire(std::string& error) {
    std::unique_lock lock(mutex_);
    // Set once, so that waking without getting a connection does not lengthen the wait.
    const auto giveUpAt = Clock::now() + kBusyWait;
    while (true) {
        if (!idle_.empty()) {
            std::unique_ptr<PgConnection> conn = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(conn));
        }
        if (open_ < size_) break;
        // A connection or a free place may turn up just as the time runs out, so a timeout alone
        // is no failure.
        if (returned_.wait_until(lock, giveUpAt) == std::cv_status::timeout && idle_.empty() &&
            open_ >= size_) {
            error = "every database connection stayed busy for " +
                    std::to_string(std::chrono::seconds(kBusyWait).count()) + " s";
            return {};
        }
    }
    if (down_ && Clock::now() < retryAt_) {
        error = downReason_;
        return {};
    }
    // Takes the place before unlocking: with size_ 4 and open_ 3, a second caller now sees 4 and
    // waits instead of opening a fifth.
    ++open_;
    lock.unlock();

    std::unique_ptr<PgConnection> conn =
        PgConnection::Open(conninfo_, statementTimeoutMs_, error, log_);
    if (conn && ready_ && !ready_(*conn, error)) conn.reset();
    lock.lock();
    if (!conn) {
        --open_;
        returned_.notify_one();
        // MarkDown locks the same mutex, which is not recursive.
        lock.unlock();
        MarkDown(error);
        error = "the database cannot be reached: " + error;
        return {};
    }
    const bool wasDown = down_;
    down_ = false;
    lock.unlock();
    if (wasDown) log_("the database can be reached again");
    return Lease(this, std::move(conn));
}

void PgPool::Release(std::unique_ptr<PgConnection> conn) {
    std::vector<std::unique_ptr<PgConnection>> closing;
    {
        std::lock_guard lock(mutex_);
        if (conn->Broken()) {
            // A lost connection most often means the database went away or restarted, which
            // took the idle ones with it: open fresh ones from now on.
            closing = std::move(idle_);
            idle_.clear();
            // With four open, two of them idle and one still lent out, a broken return leaves 4 -
            // (2 + 1) = 1.
            open_ -= closing.size() + 1;
            closing.push_back(std::move(conn));
        } else {
            idle_.push_back(std::move(conn));
        }
    }
    // Dropping the idle connections can free several places at once, so every waiter is woken.
    returned_.notify_all();
    closing.clear();  // closed outside the lock
}

void PgPool::MarkDown(const std::string& reason) {
    bool wasDown;
    {
        std::lock_guard lock(mutex_);
        wasDown = down_;
        down_ = true;
        retryAt_ = Clock::now() + kRetryPause;
        downReason_ = "the database cannot be reached: " + reason;
    }
    if (!wasDown)
        log_("the database cannot be reached (" + reason + "); answering 503 until it is back");
}

}  // namespace server
