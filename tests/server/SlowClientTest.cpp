/*
 * Keeps raw sockets open with requests that trickle in and checks that the server goes on
 * answering others, cuts off a request that takes too long, and still answers a client that has
 * closed its sending side. The slow side writes to sockets directly because the tests must decide
 * when each byte leaves, while the ordinary clients use HttpClient. The fixture raises the
 * descriptor limit before it starts the server, because a child process inherits the limit in
 * force at that moment. Each test runs once for every kind of store.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "RawSocket.h"
#include "ServerFixture.h"
#include "format/NrbfReader.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kTower = "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1";

using raw_socket::Connect;
using raw_socket::ReadAll;
using raw_socket::UploadRequest;

class SlowClients : public EveryStore {
protected:
    void SetUp() override {
        // 500 held connections and the ordinary clients need more descriptors
        // than the usual soft limit of 1024 leaves once the server shares it.
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        // Only the soft limit is raised, and only where the hard limit allows it. If getrlimit
        // fails, both values stay 0 and nothing is changed.
        if (files.rlim_cur < 4096 && files.rlim_max >= 4096) {
            files.rlim_cur = 4096;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        // All of them come from one address here; the per-client limit has tests of its own.
        StartServer({"--max-connections-per-client", "100000"});
    }
};

TEST_P(SlowClients, FiveHundredDrippingConnectionsDoNotKeepOthersWaiting) {
    constexpr int kSlow = 500;
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        const int fd = Connect(server_->Port());
        ASSERT_GE(fd, 0) << "connection " << i;
        slow.push_back(fd);
    }
    // Each sends its request one byte every four seconds, far slower than any
    // per-read timeout would notice.
    const std::string request = UploadRequest("building|Slow.bin", Building({kTower}));
    std::atomic<bool> done = false;
    std::thread dripper([&] {
        // One byte goes to every connection, then a pause of 40 times 100 ms. The short steps let
        // the thread notice done within about 100 ms instead of four seconds.
        for (std::size_t at = 0; !done && at < request.size(); ++at) {
            // MSG_NOSIGNAL keeps a connection closed by the server from ending the test with
            // SIGPIPE. The result is ignored, as the poll at the end finds closed connections.
            for (int fd : slow) (void)::send(fd, &request[at], 1, MSG_NOSIGNAL);
            for (int i = 0; i < 40 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // 100 ordinary clients, 10 at a time: half upload, half download.
    constexpr int kOrdinary = 100;
    // Sized beforehand, so each worker writes only to its own elements and no lock is needed.
    std::vector<long> status(kOrdinary);
    std::vector<double> seconds(kOrdinary);
    std::vector<std::thread> clients;
    for (int worker = 0; worker < 10; ++worker) {
        clients.emplace_back([&, worker] {
            // Worker 3 takes clients 3, 13, 23 and so on. The step is even, so even workers only
            // upload and odd ones only download.
            for (int i = worker; i < kOrdinary; i += 10) {
                const auto start = Clock::now();
                status[i] = i % 2 == 0 ? Upload("building|Fast " + std::to_string(i) + ".bin",
                                                Building({kTower}))
                                             .status
                                       : HttpClient::Get(FileUrl("buildingNameList.bin")).status;
                seconds[i] = std::chrono::duration<double>(Clock::now() - start).count();
            }
        });
    }
    for (std::thread& t : clients) t.join();
    done = true;
    // Joined before the descriptors are closed below, or the thread could still write to a closed
    // or reused one.
    dripper.join();

    for (int i = 0; i < kOrdinary; ++i) {
        EXPECT_EQ(status[i], 200) << "client " << i;
        EXPECT_LT(seconds[i], 2.0) << "client " << i;
    }
    // The slow ones are still connected: held, not dropped to make room.
    int open = 0;
    for (int fd : slow) {
        pollfd p{fd, POLLIN, 0};
        // With no wait, poll gives 0 only when there is nothing to read and no hang-up. A
        // connection that was closed or already answered is therefore not counted as open.
        if (::poll(&p, 1, 0) == 0) ++open;
        ::close(fd);
    }
    EXPECT_EQ(open, kSlow);
}

TEST_P(SlowClients, ARequestNotWholeWithinTheLimitIsCutOff) {
    // The server from SetUp has no one-second limit, so it is let go before another is started.
    server_.reset();
    StartServer({"--request-timeout", "1"});
    const int fd = Connect(server_->Port());
    ASSERT_GE(fd, 0);
    const std::string request = UploadRequest("building|Late.bin", Building({kTower}));
    // Half the request, then a byte every 200 ms: every read is quick, the
    // whole is not.
    const auto start = Clock::now();
    ASSERT_GT(::send(fd, request.data(), request.size() / 2, MSG_NOSIGNAL), 0);
    bool closed = false;
    for (std::size_t at = request.size() / 2; at < request.size() && !closed; ++at) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pollfd p{fd, POLLIN, 0};
        char byte;
        // Readable with nothing to read means the end of the stream or a reset. A byte of an
        // answer would not count as closed, and the loop would go on.
        closed = ::poll(&p, 1, 0) == 1 && ::read(fd, &byte, 1) <= 0;
        if (!closed) (void)::send(fd, &request[at], 1, MSG_NOSIGNAL);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    EXPECT_TRUE(closed);
    // Leaves room above the limit of 1 s, yet is far less than the remaining half would take at
    // five bytes a second.
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(Stored().count("building|Late.bin"), 0u);
    const std::string closedLine =
        "POST /incoming/upload.php closed: the request was not complete within 1 s";
    const std::string log = server_->WaitForLog(closedLine);
    EXPECT_NE(log.find(closedLine), std::string::npos) << log;
}

TEST_P(SlowClients, AClientThatHalfClosesAfterItsRequestGetsItsAnswer) {
    const int fd = Connect(server_->Port());
    ASSERT_GE(fd, 0);
    const std::string request = UploadRequest("building|Half.bin", Building({kTower}));
    // The whole request must be out before the shutdown, as nothing can be sent after it. The
    // server then reads the end of the stream behind a complete request.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    ::shutdown(fd, SHUT_WR);
    const std::string answer = ReadAll(fd, std::chrono::seconds(5));
    ::close(fd);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    EXPECT_NE(answer.find("stored building|Half.bin"), std::string::npos) << answer;
    EXPECT_EQ(Stored().at("building|Half.bin"), Building({kTower}));
}

INSTANTIATE_TEST_SUITE_P(Stores, SlowClients, EveryStoreKind(), StoreName);

}  // namespace
