/*
 * Accepts connections, spreads them over a few event loops and answers the requests their sessions
 * bring. Bind opens the port, Listen then runs the loops until Stop, and Accept re-arms itself
 * after each connection. A connection that the client limits admit becomes a session holding
 * references to the shared limits, handler, pools and log; the others get a fixed refusal.
 * Sessions call back into Handle, which sends a request to the store, to the static files or to a
 * 404.
 */
#include "server/BuildingServer.h"

#include <sched.h>

#include <boost/asio/executor_work_guard.hpp>

#include <algorithm>
#include <thread>

#include "format/Exchange.h"
#include "server/MultipartForm.h"

namespace server {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

constexpr std::size_t kFormOverhead = 64 * 1024;  // multipart headers around the file

HttpAnswer Text(int status, std::string text, std::string note = {}) {
    return {status, std::move(text), "text/plain; charset=utf-8", std::move(note)};
}

// The cores this process may run on.
unsigned Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can be smaller than the machine: a process pinned to 2 cores of 16 counts
    // 2 here.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// One loop for every four cores, at least one and at most four. A loop with several
// connections ready handles them all for one wait on the socket events; more loops than that
// would mostly sleep and wake, once a request each, while the cores are wanted by the clients
// and the upload workers.
std::vector<std::unique_ptr<asio::io_context>> Loops() {
    // The division rounds down: 2 cores give 0, raised to 1 loop; 12 give 3; 32 give 8, cut to 4.
    const unsigned count = std::clamp(Cores() / 4, 1u, 4u);
    std::vector<std::unique_ptr<asio::io_context>> loops;
    // The hint 1 tells asio that a single thread will run this loop, so Listen must not run one
    // loop from two threads.
    for (unsigned i = 0; i < count; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    return loops;
}

}  // namespace

// Members are built in the order the class declares them, and that order matters: limits_ keeps
// the addresses of pending_ and spool_, and the acceptor and its timer need loops_ to exist. The
// overall body limit is the larger of the two upload limits plus the form overhead, so a file of
// exactly the permitted size still fits with its multipart headers.
BuildingServer::BuildingServer(server::SharedStore& store, RequestLog& log, const Config& config)
    : store_(store),
      log_(log),
      pending_(config.maxPendingBytes),
      spool_(config.spoolFolder, config.maxSpooledBytes),
      clients_(config.clients),
      limits_{std::max(store.MaxUpload(), store.MaxListUpload()) + kFormOverhead,
              "the upload is larger than its kind's limit (" + std::to_string(store.MaxUpload()) +
                  " bytes for a building, " + std::to_string(store.MaxListUpload()) +
                  " for the name list)",
              config.requestTime,
              config.idleTime,
              {store.MaxUpload() + kFormOverhead, store.MaxListUpload() + kFormOverhead, &pending_,
               &spool_}},
      handler_([this](const HttpSession::Request& request, const std::string& path,
                      const std::string& client) { return Handle(request, path, client); }),
      loops_(Loops()),
      work_(4),
      listWork_(2),
      acceptor_(*loops_.front()),
      acceptPause_(*loops_.front()) {}

int BuildingServer::Bind(const std::string& host, int port) {
    boost::system::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only: a second server on a busy port must fail, not share it.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        // Closing overwrites ec, so the result is a plain -1; the closed acceptor also makes a
        // later Listen return false.
        acceptor_.close(ec);
        return -1;
    }
    return acceptor_.local_endpoint().port();
}

void BuildingServer::Accept() {
    // Connections go round the loops in turn: with 3 loops they land on 0, 1, 2, 0. The socket
    // belongs to the chosen loop, but this handler runs on the acceptor's, so nextLoop_ needs no
    // lock.
    asio::io_context& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_.async_accept(loop, [this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of file descriptors, most likely: wait for connections to
            // close instead of spinning.
            acceptPause_.expires_after(std::chrono::milliseconds(50));
            // The retry comes from the timer alone; returning here keeps a single accept
            // outstanding.
            acceptPause_.async_wait([this](boost::system::error_code) { Accept(); });
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        const tcp::endpoint peer = socket.remote_endpoint(ec);
        // A peer that has already gone has no address, so such connections are all presented to
        // the limits under the name "-".
        const std::string client = ec ? std::string("-") : peer.address().to_string();
        std::string refused;
        if (server::ClientLimits::Place place = clients_.Admit(client, refused))
            std::make_shared<HttpSession>(std::move(socket), limits_, handler_,
                                          HttpSession::Pools{work_, listWork_}, log_, client,
                                          std::move(place))
                ->Start();
        else
            Refuse(socket, client, refused);
        Accept();
    });
}

void BuildingServer::Refuse(tcp::socket& socket, const std::string& client,
                            const std::string& why) {
    // Content-Length counts the body with its newline: 24 characters and 1 make 25. Change both
    // together.
    static constexpr std::string_view kAnswer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Length: 25\r\nConnection: close\r\n\r\ntoo many connections now\n";
    boost::system::error_code ec;
    // This runs on the accepting loop, so the socket must not block: the answer gets one write
    // attempt, and a peer that cannot take it holds up nobody.
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(kAnswer.data(), kAnswer.size()), ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
    // One line a second at most, however many are refused.
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const std::size_t refused = ++refusedSinceLog_;
    long long last = lastRefusalLogged_.load();
    // If three connections are refused in second 100, the first logs "refused 1" and resets the
    // count, and the other two only raise it to 2. The next refusal in a later second makes it 3
    // and logs that.
    if (now > last && lastRefusalLogged_.compare_exchange_strong(last, now)) {
        refusedSinceLog_ = 0;
        log_.Line("refused " + std::to_string(refused) + " connection" + (refused == 1 ? "" : "s") +
                  ", the last from " + client + ": " + why);
    }
}

bool BuildingServer::Listen() {
    if (!acceptor_.is_open()) return false;
    // The first accept is queued before any loop runs, because a loop without work returns from
    // run at once.
    Accept();
    std::vector<std::thread> threads;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
    for (std::size_t i = 1; i < loops_.size(); ++i) {
        // These loops have nothing to do until a connection is handed to them; without the guard
        // their threads would end immediately. The first loop needs none, as the pending accept or
        // its pause timer keeps it busy.
        keep.push_back(asio::make_work_guard(*loops_[i]));
        threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
    }
    // The calling thread serves the first loop itself and stays here until Stop.
    loops_.front()->run();
    for (std::thread& t : threads) t.join();
    // The pools are joined after the loops, when no loop handler can give them more work.
    work_.join();
    listWork_.join();
    return true;
}

// Only signals: it does not wait for running work, which the joins in Listen do. A stopped loop
// stays stopped, so this server cannot listen again afterwards.
void BuildingServer::Stop() {
    for (auto& loop : loops_) loop->stop();
    work_.stop();
    listWork_.stop();
}

HttpAnswer BuildingServer::Handle(const HttpSession::Request& request, const std::string& path,
                                  const std::string& client) {
    if (request.method() == http::verb::post && path == format::Exchange::kUploadPath)
        return Upload(request, client);
    if (request.method() == http::verb::get && path.starts_with(format::Exchange::kFilesPath))
        return Download(path.substr(format::Exchange::kFilesPath.size()));
    // Paths under /incoming/ never fall through to the static files, so a GET of an unknown one
    // ends in the 404 below.
    if (files_ && request.method() == http::verb::get && !path.starts_with("/incoming/"))
        return files_->Serve(request, path);
    return Text(404, "not found");
}

HttpAnswer BuildingServer::Upload(const HttpSession::Request& request, const std::string& client) {
    // The rate is checked before the body is read back or parsed, so an upload over the limit
    // costs little.
    if (!clients_.AllowUpload(client))
        return Text(429,
                    "too many uploads: at most " +
                        std::to_string(clients_.config().uploadsPerMinute) + " a minute",
                    "upload rate limit of " + client);
    const std::optional<std::string> boundary =
        MultipartForm::Boundary(request[http::field::content_type]);
    if (!boundary)
        return Text(415, "expected a multipart/form-data upload", "not a multipart form");
    // readBack must outlive body, which may be a view into it when the upload was spooled.
    std::string readBack, error;
    const std::optional<std::string_view> body = request.body().Whole(readBack, error);
    if (!body)
        return Text(503, "the server is busy; try again later",
                    "cannot read the spooled upload back: " + error);
    const auto parts = MultipartForm::Parse(*boundary, *body, error);
    if (!parts) return Text(400, "the form cannot be read: " + error, error);
    const MultipartForm::Part* file = nullptr;
    std::size_t count = 0;
    for (const MultipartForm::Part& part : *parts) {
        if (part.name != format::Exchange::kFormField) continue;
        // With several matches this points to the last one, but it is used only when the count is
        // exactly 1.
        file = &part;
        ++count;
    }
    if (count != 1) {
        const std::string field(format::Exchange::kFormField);
        return Text(400,
                    count == 0 ? "the form has no " + field + " part"
                               : "the form has more than one " + field + " part",
                    count == 0 ? "no " + field + " part" : "several " + field + " parts");
    }
    server::StoreResult result = store_.Store(file->fileName, file->content);
    // The client receives the message alone; the file name and the store's detail go into the
    // note.
    std::string note = file->fileName + ": " + result.message;
    if (!result.detail.empty()) note += " (" + result.detail + ")";
    return Text(result.status, result.message, std::move(note));
}

HttpAnswer BuildingServer::Download(const std::string& fileName) {
    server::Fetched got = store_.Fetch(fileName);
    if (got.status == 200)
        return {200, {}, "application/octet-stream", {}, {}, std::move(got.bytes)};
    if (got.status == 404) return Text(404, "not found");
    // For other failures the client gets a fixed sentence, and the store's own explanation stays
    // in the note.
    return Text(got.status, "the store cannot be reached now; try again later", got.note);
}

}  // namespace server
