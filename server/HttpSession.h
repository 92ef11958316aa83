#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/ClientLimits.h"
#include "server/RequestLog.h"
#include "server/UploadBody.h"

namespace server {

// What the server answers to one request, and the note for its log line.
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::string note;
    std::vector<std::pair<std::string, std::string>> headers = {};  // more header fields
    // When set, sent instead of body without a copy: bytes that many answers share.
    std::shared_ptr<const std::string> shared = nullptr;
};

// One client connection: reads requests one after the other and answers each.
// Every read and write is asynchronous, so a slow client holds only its
// socket, never a thread; the whole of a request (headers and body) must
// arrive within the time limit, however slowly it drips in, and a connection
// that sends nothing (before its first request or between two) is closed after
// the idle time. A connection has one deadline at a time and one timer: moving the
// deadline later only notes it (the timer, when it fires early, waits again for the rest),
// so a request costs no timer syscalls.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    using Request = boost::beast::http::request<server::UploadBody>;
    // Called with the request, its path, percent-decoded and without the
    // query, and the client's address.
    using Handler = std::function<HttpAnswer(const Request&, const std::string& path,
                                             const std::string& client)>;

    struct Limits {
        std::size_t maxBody;       // larger bodies are refused with 413 ...
        std::string tooLargeText;  // ... and this answer
        std::chrono::steady_clock::duration requestTime;
        std::chrono::steady_clock::duration idleTime;
        server::UploadBody::Limits body;  // each kind of upload its own
    };
    // Uploads of buildings and merges of name lists run apart, so that no
    // merge keeps a building upload waiting.
    struct Pools {
        boost::asio::thread_pool& buildings;
        boost::asio::thread_pool& lists;
    };

    // Requests that write (uploads) are handled on a pool, so that the thread
    // serving the socket never waits for the disk; downloads are answered on
    // the socket's own thread. `place` is the connection's place among the
    // client's, held as long as the session.
    HttpSession(boost::asio::ip::tcp::socket socket, const Limits& limits, const Handler& handler,
                Pools pools, RequestLog& log, std::string client,
                server::ClientLimits::Place place);

    void Start();

    // The path of a request target: up to the query, %XX decoded.
    static std::string PathOf(std::string_view target);

private:
    using Clock = std::chrono::steady_clock;

    // Waits for the first byte of a request (up to the idle time), then reads its header.
    void ReadHeader();
    void ReadHeaderNow();
    void OnHeader(boost::beast::error_code ec);
    void ReadBody();
    void OnBody(boost::beast::error_code ec);
    HttpAnswer Handle();
    // Answers and then reads the next request, or closes when keepAlive is
    // false.
    void Send(HttpAnswer answer, bool keepAlive);
    // Stops sending, then reads and drops what the client still sends for a
    // moment, so that closing does not reset the connection before the client
    // has read the answer.
    void Linger();
    void Drain();
    void Log(int status, std::size_t bytes, const std::string& note);
    // The connection is closed at `after` from now; a read or write it cuts off ends with
    // beast::error::timeout (Seen).
    void ExpiresAfter(Clock::duration after);
    void Arm(Clock::time_point at);
    void OnTimer(boost::beast::error_code ec);
    void Close();
    // The error a read or write ended with, as the deadline made it.
    boost::beast::error_code Seen(boost::beast::error_code ec) const;
    // For a request cut off at its time limit; the deadline closes the socket,
    // so there is no answer.
    void LogClosed();

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point armed_ = Clock::time_point::max();  // when the timer fires; max: it waits not
    bool timedOut_ = false;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<server::UploadBody>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    boost::beast::http::response<boost::beast::http::span_body<const char>> sharedResponse_;
    std::shared_ptr<const std::string> sharedBytes_;
    std::optional<boost::beast::http::response<boost::beast::http::empty_body>> continue_;
    char drain_[4096];
    const Limits& limits_;
    const Handler& handler_;
    Pools pools_;
    RequestLog& log_;
    std::string client_;
    server::ClientLimits::Place place_;
    Clock::time_point start_;
    std::string path_;
};

}  // namespace server
