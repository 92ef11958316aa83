#pragma once

#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/RequestLog.h"

namespace server {

// What the server answers to one request, and the note for its log line.
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::string note;
    std::vector<std::pair<std::string, std::string>> headers = {};  // more header fields
};

// One client connection: reads requests one after the other and answers each.
// Every read and write is asynchronous, so a slow client holds only its
// socket, never a thread; the whole of a request (headers and body) must
// arrive within the time limit, however slowly it drips in.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    // Called with the request and its path, percent-decoded and without the
    // query.
    using Handler = std::function<HttpAnswer(const Request&, const std::string& path)>;

    struct Limits {
        std::size_t maxBody;       // larger bodies are refused with 413 ...
        std::string tooLargeText;  // ... and this answer
        std::chrono::steady_clock::duration requestTime;
    };

    // Requests that write (uploads) are handled on `work`, so that the thread
    // serving the socket never waits for the disk; downloads are answered on
    // the socket's own thread.
    HttpSession(boost::asio::ip::tcp::socket socket, const Limits& limits, const Handler& handler,
                boost::asio::thread_pool& work, RequestLog& log);

    void Start();

private:
    using Clock = std::chrono::steady_clock;

    void ReadHeader();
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
    // For a request cut off at its time limit; the deadline closes the socket,
    // so there is no answer.
    void LogClosed();

    // The path of a request target: up to the query, %XX decoded.
    static std::string PathOf(std::string_view target);

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::optional<boost::beast::http::response<boost::beast::http::empty_body>> continue_;
    char drain_[4096];
    const Limits& limits_;
    const Handler& handler_;
    boost::asio::thread_pool& work_;
    RequestLog& log_;
    Clock::time_point start_;
    std::string path_;
};

}  // namespace server
