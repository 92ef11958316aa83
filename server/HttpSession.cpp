#include "server/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include "format/Utf8.h"
#include "server/MultipartForm.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;

namespace {

constexpr std::size_t kMaxHeader = 16 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kFirstRead = 4096;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, const Limits& limits, const Handler& handler,
                         Pools pools, RequestLog& log, std::string client,
                         server::ClientLimits::Place place)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      limits_(limits),
      handler_(handler),
      pools_(pools),
      log_(log),
      client_(std::move(client)),
      place_(std::move(place)) {}

void HttpSession::Start() {
    asio::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
}

void HttpSession::ExpiresAfter(Clock::duration after) {
    deadline_ = Clock::now() + after;
    // A later deadline waits for the timer to fire; only an earlier one sets it.
    if (deadline_ < armed_) Arm(deadline_);
}

void HttpSession::Arm(Clock::time_point at) {
    armed_ = at;
    timer_.expires_at(at);
    // The timer does not keep the session: a closed connection goes at once.
    timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
        if (const std::shared_ptr<HttpSession> self = weak.lock()) self->OnTimer(ec);
    });
}

void HttpSession::OnTimer(beast::error_code ec) {
    if (ec) return;  // set again, or the connection closed
    armed_ = Clock::time_point::max();
    if (deadline_ == Clock::time_point::max()) return;  // none now
    if (Clock::now() < deadline_) return Arm(deadline_);
    // What is pending ends now, and what starts after fails: both are seen as the timeout.
    timedOut_ = true;
    Close();
}

void HttpSession::Close() {
    beast::error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
}

beast::error_code HttpSession::Seen(beast::error_code ec) const {
    return ec && timedOut_ ? beast::error_code(beast::error::timeout) : ec;
}

void HttpSession::ReadHeader() {
    parser_.emplace();
    parser_->header_limit(kMaxHeader);
    parser_->body_limit(limits_.maxBody);
    if (buffer_.size() > 0) return ReadHeaderNow();  // the next request has begun already
    ExpiresAfter(limits_.idleTime);
    socket_.async_read_some(buffer_.prepare(kFirstRead),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                // Idle past its time, or gone: nothing was asked, so nothing is
                                // answered.
                                if (ec) return self->Close();
                                self->buffer_.commit(n);
                                self->ReadHeaderNow();
                            });
}

void HttpSession::ReadHeaderNow() {
    // One deadline for the whole request, not one per read: dripping a byte
    // now and then does not keep a request alive.
    ExpiresAfter(limits_.requestTime);
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                self->OnHeader(self->Seen(ec));
                            });
}

void HttpSession::OnHeader(beast::error_code ec) {
    start_ = Clock::now();
    path_ = parser_->is_header_done() ? PathOf(parser_->get().target()) : "-";
    if (ec == beast::error::timeout) {
        // A connection kept open with nothing sent is simply closed.
        if (parser_->got_some()) LogClosed();
        return Close();
    }
    if (ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
        ec == asio::error::eof)
        return Close();
    if (ec == http::error::body_limit)
        return Send({413, limits_.tooLargeText, {}, "upload too large"}, false);
    if (ec == http::error::header_limit)
        return Send({431, "the request headers are too large", {}, "headers too large"}, false);
    if (ec)
        return Send({400, "request refused", {}, "not an HTTP request: " + ec.message()}, false);

    // Only chunked is understood; a body in any other coding would be read as something else.
    if (const std::string_view coding = parser_->get()[http::field::transfer_encoding];
        !coding.empty() && !beast::iequals(Trimmed(coding), "chunked"))
        return Send({400,
                     "unknown transfer coding",
                     {},
                     "transfer coding refused: " + format::EscapeControls(coding)},
                    false);
    // Every body counts against what unfinished requests may hold; only an upload's form may
    // get the name list's limit.
    parser_->get().body().Configure(
        &limits_.body, parser_->get().method() == http::verb::post
                           ? MultipartForm::Boundary(parser_->get()[http::field::content_type])
                           : std::nullopt);

    if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
        continue_.emplace(http::status::continue_, parser_->get().version());
        return http::async_write(socket_, *continue_,
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (ec) return self->Close();
                                     self->ReadBody();
                                 });
    }
    ReadBody();
}

void HttpSession::ReadBody() {
    if (parser_->is_done()) return OnBody({});  // no body (a GET)
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                         self->OnBody(self->Seen(ec));
                     });
}

void HttpSession::OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit)
        return Send({413, limits_.tooLargeText, {}, "upload too large"}, false);
    if (ec.category() == BodyRefusedCategory()) {
        std::string note = ec.message();
        if (ec == BodyRefused::SpoolFailed) note += ": " + parser_->get().body().SpoolFailure();
        return Send({503, "the server is busy; try again later", {}, std::move(note)}, false);
    }
    if (ec == beast::error::timeout) {
        LogClosed();
        return Close();
    }
    if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
        ec == asio::error::connection_reset || ec == asio::error::eof)
        return Close();
    if (ec)
        return Send({400, "request refused", {}, "not an HTTP request: " + ec.message()}, false);

    const bool keepAlive = parser_->get().keep_alive();
    if (parser_->get().method() != http::verb::post) return Send(Handle(), keepAlive);
    // The whole request came in time; storing it takes what it takes, and the answer gets a
    // deadline of its own (Send). Cut off now, the client would miss an answer to what is stored.
    deadline_ = Clock::time_point::max();
    asio::post(parser_->get().body().IsNameList() ? pools_.lists : pools_.buildings,
               [self = shared_from_this(), keepAlive]() mutable {
                   HttpAnswer answer = self->Handle();
                   // The session goes along, so it ends on its own thread, never on the pool's.
                   const auto loop = self->socket_.get_executor();
                   asio::post(loop, [self = std::move(self), keepAlive,
                                     answer = std::move(answer)]() mutable {
                       self->Send(std::move(answer), keepAlive);
                   });
               });
}

HttpAnswer HttpSession::Handle() {
    try {
        return handler_(parser_->get(), path_, client_);
    } catch (const std::exception& e) {
        return {500, "internal error", {}, std::string("internal error: ") + e.what()};
    }
}

void HttpSession::Send(HttpAnswer answer, bool keepAlive) {
    const unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
    // The request's body goes now: what is held for unfinished requests is what they hold.
    if (parser_) parser_->get().body() = {};
    auto done = [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
        self->sharedBytes_.reset();
        if (ec) return self->Close();
        if (!keepAlive) return self->Linger();
        self->ReadHeader();
    };
    auto prepare = [&](auto& response) {
        response.version(version);
        response.result(static_cast<unsigned>(answer.status));
        response.set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) response.set(name, value);
        response.keep_alive(keepAlive);
    };
    ExpiresAfter(limits_.requestTime);
    if (answer.shared) {
        sharedBytes_ = std::move(answer.shared);
        sharedResponse_ = {};
        prepare(sharedResponse_);
        sharedResponse_.body() = {sharedBytes_->data(), sharedBytes_->size()};
        sharedResponse_.prepare_payload();
        Log(answer.status, sharedBytes_->size(), answer.note);
        return http::async_write(socket_, sharedResponse_, std::move(done));
    }
    response_ = {};
    prepare(response_);
    response_.body() = std::move(answer.body);
    response_.prepare_payload();
    Log(answer.status, response_.body().size(), answer.note);
    http::async_write(socket_, response_, std::move(done));
}

void HttpSession::Linger() {
    beast::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    ExpiresAfter(kLingerTime);
    Drain();
}

void HttpSession::Drain() {
    socket_.async_read_some(asio::buffer(drain_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                if (ec) return self->Close();
                                self->Drain();
                            });
}

void HttpSession::Log(int status, std::size_t bytes, const std::string& note) {
    std::string method = "-";
    if (parser_ && parser_->is_header_done()) method = std::string(parser_->get().method_string());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    log_.Request(method, path_, status, bytes, ms, note);
}

void HttpSession::LogClosed() {
    std::string method = "-";
    if (parser_->is_header_done()) method = std::string(parser_->get().method_string());
    log_.Line(format::EscapeControls(method) + " " + format::EscapeControls(path_) +
              " closed: the request was not complete within " +
              std::to_string(
                  std::chrono::duration_cast<std::chrono::seconds>(limits_.requestTime).count()) +
              " s");
}

std::string HttpSession::PathOf(std::string_view target) {
    target = target.substr(0, target.find('?'));
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 &&
            hex(target[i + 2]) >= 0) {
            path += static_cast<char>(hex(target[i + 1]) * 16 + hex(target[i + 2]));
            i += 2;
        } else {
            path += target[i];
        }
    }
    return path;
}

}  // namespace server
