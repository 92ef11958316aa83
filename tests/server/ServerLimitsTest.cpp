#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "RawSocket.h"
#include "ServerFixture.h"
#include "format/NrbfReader.h"
#include "tests/format/StreamBuilder.h"

// What one client can make the server hold or serve, against the real server on 127.0.0.1.
namespace {

using Clock = std::chrono::steady_clock;
using format::StringList;

std::vector<std::string> Numbered(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

std::vector<std::string> Names(const StringList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items()) names.push_back(item.value_or("(absent)"));
    return names;
}

// The limits' tests on a server of one store (ServerFixture) or of each (EveryStore).
template <class Fixture>
class Limits : public Fixture {
protected:
    StringList ServedList() const {
        const HttpResponse got = HttpClient::Get(this->FileUrl("buildingNameList.bin"));
        EXPECT_EQ(got.status, 200);
        return format::NrbfReader::ReadStringList(got.body);
    }
    // Starts again with these options (and the high upload rate of the fixture).
    void Restart(std::vector<std::string> args) {
        this->server_.reset();
        this->StartServer(std::move(args));
    }
};
using ServerLimits = Limits<ServerFixture>;
// What the store holds or serves: the same on every store.
class StoreLimits : public Limits<EveryStore> {};

TEST_P(StoreLimits, AListUploadAddsAtMostSixteenNewNames) {
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"Old"})).status, 200);
    std::vector<std::string> seventeen = {"Old"};
    for (const auto& name : Numbered("Flood ", 17)) seventeen.push_back(name);
    const HttpResponse refused = Upload("buildingNameList.bin", ListBytes(seventeen));
    EXPECT_EQ(refused.status, 413) << refused.body;
    const std::string log = server_->WaitForLog("more than 16 new names");
    EXPECT_NE(log.find("more than 16 new names"), std::string::npos) << log;
    EXPECT_EQ(Names(ServedList()), (std::vector<std::string>{"Old"}));

    seventeen.pop_back();
    EXPECT_EQ(Upload("buildingNameList.bin", ListBytes(seventeen)).status, 200);
    EXPECT_EQ(ServedList().Count(), 17);
}

TEST_P(StoreLimits, FloodsLeaveAPlayersNextSaveListedAndTheServedListBounded) {
    Restart({"--max-listed", "40"});
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"First house"})).status, 200);
    // Five floods: each the list as served plus the most new names it may add, or far more.
    for (int flood = 0; flood < 5; ++flood) {
        std::vector<std::string> names = Names(ServedList());
        const int extra = flood % 2 == 0 ? 16 : 100000;
        for (const auto& name : Numbered("Flood " + std::to_string(flood) + " ", extra))
            names.push_back(name);
        const long status = Upload("buildingNameList.bin", ListBytes(names)).status;
        EXPECT_EQ(status, extra == 16 ? 200 : 413) << "flood " << flood;
    }
    // The player's save: the list it downloaded, and its own name.
    std::vector<std::string> save = Names(ServedList());
    save.push_back("My House");
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes(save)).status, 200);

    const HttpResponse served = HttpClient::Get(FileUrl("buildingNameList.bin"));
    const StringList list = format::NrbfReader::ReadStringList(served.body);
    EXPECT_EQ(list.Count(), 40);
    EXPECT_EQ(Names(list).back(), "My House");
    EXPECT_FALSE(list.Contains("First house"));  // the oldest is no longer served ...
    Restart({"--max-listed", "1000"});
    EXPECT_TRUE(ServedList().Contains("First house"));  // ... but still stored
    EXPECT_EQ(ServedList().Count(), 1 + 3 * 16 + 1);
}

TEST_F(ServerLimits, ABuildingStandingForMoreThanTheLimitThroughReferencesIsRefused) {
    // Half a megabyte of references to one record: seven megabytes once resolved.
    StreamBuilder stream;
    stream.Header().Array(1, 100000).Text(2, "Amp|element0|0|0.5|0|1|1|1|1 (Instance)|P");
    for (int i = 1; i < 100000; ++i) stream.Reference(2);
    const std::string amplified = stream.End().str();
    ASSERT_LT(amplified.size(), 1024u * 1024u);
    const HttpResponse answer = Upload("building|Amp.bin", amplified);
    EXPECT_EQ(answer.status, 413) << answer.body;
    EXPECT_NE(answer.body.find("with its references resolved"), std::string::npos) << answer.body;
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7CAmp.bin")).status, 404);
}

TEST_P(StoreLimits, NamesAreOneInNfcAndNamesShowingNothingAreRefused) {
    const std::string composed = "caf\u00e9", decomposed = "cafe\u0301";
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({composed})).status, 200);
    ASSERT_EQ(Upload("buildingNameList.bin",
                     ListBytes({decomposed, "\u3164", "\u115f\u1160", "\uffa0", "\u200b\u200d"}))
                  .status,
              200);
    EXPECT_EQ(Names(ServedList()), (std::vector<std::string>{composed}));

    const std::string house = Building({"x|element0|0|0.5|0|1|1|1|1 (Instance)|P"});
    ASSERT_EQ(Upload("building|" + decomposed + ".bin", house).status, 200);
    // Stored under the composed name, and found by either.
    const auto stored = Stored();
    EXPECT_EQ(stored.count("building|" + composed + ".bin"), 1u);
    EXPECT_EQ(stored.count("building|" + decomposed + ".bin"), 0u);
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7Ccafe%CC%81.bin")).body, house);
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7Ccaf%C3%A9.bin")).body, house);
    for (const char* blank : {"\u3164", "\u115f\u1160", "\uffa0\uffa0", "\u200b"}) {
        const HttpResponse answer = Upload("building|" + std::string(blank) + ".bin", house);
        EXPECT_EQ(answer.status, 400) << answer.body;
    }
}

TEST_F(ServerLimits, UploadsPastTheRatePerMinuteAreRefusedWith429) {
    Restart({"--max-uploads-per-minute", "5"});
    const std::string house = Building({"R|element0|0|0.5|0|1|1|1|1 (Instance)|P"});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Upload("building|R" + std::to_string(i) + ".bin", house).status, 200) << i;
    const HttpResponse refused = Upload("building|R5.bin", house);
    EXPECT_EQ(refused.status, 429) << refused.body;
    // Another address still may; downloads are not counted.
    const int fd = raw_socket::Connect(server_->Port(), "127.0.0.2");
    ASSERT_GE(fd, 0);
    const std::string request = raw_socket::UploadRequest("building|R6.bin", house);
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    EXPECT_TRUE(raw_socket::ReadAll(fd, std::chrono::seconds(5)).starts_with("HTTP/1.1 200"));
    ::close(fd);
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7CR0.bin")).status, 200);
}

TEST_F(ServerLimits, UnknownTransferCodingsAreRefused) {
    struct Case {
        const char* coding;
        const char* answer;
    };
    const Case cases[] = {
        {"gzip", "HTTP/1.1 400"}, {"identity", "HTTP/1.1 400"}, {"chunked, gzip", "HTTP/1.1 400"},
        {"x", "HTTP/1.1 400"},    {"chunked", "HTTP/1.1 200"},  // the one coding there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coding);
        const int fd = raw_socket::Connect(server_->Port());
        ASSERT_GE(fd, 0);
        // A download with an empty body in the coding: read as it says, or refused.
        const std::string request =
            std::string(
                "GET /incoming/buildings/buildingNameList.bin HTTP/1.1\r\nHost: x\r\n"
                "Transfer-Encoding: ") +
            c.coding + "\r\n" +
            (std::string_view(c.coding) == "chunked" ? "" : "Content-Length: 0\r\n") +
            "Connection: close\r\n\r\n" +
            (std::string_view(c.coding) == "chunked" ? "0\r\n\r\n" : "");
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        const std::string answer = raw_socket::ReadAll(fd, std::chrono::seconds(5));
        EXPECT_TRUE(answer.starts_with(c.answer)) << answer.substr(0, 80);
        ::close(fd);
    }
}

TEST_F(ServerLimits, ABuildingUploadIsHeldToItsOwnLimitAsSoonAsItsFileNameArrives) {
    // The whole body is declared, but only the start is sent: the answer comes without the rest.
    const std::string head =
        "--XyZ\r\nContent-Disposition: form-data; name=\"theFile\"; filename=\"building|Big.bin\""
        "\r\nContent-Type: application/macbinary\r\n\r\n";
    const std::size_t declared = 4 * 1024 * 1024;  // past the building limit, within the list's
    const int fd = raw_socket::Connect(server_->Port());
    ASSERT_GE(fd, 0);
    const std::string request =
        "POST /incoming/upload.php HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: " +
        std::to_string(declared) + "\r\n\r\n" + head + std::string(1000, 'x');
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string answer = raw_socket::ReadAll(fd, std::chrono::seconds(5));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer;
    ::close(fd);
}

TEST_F(ServerLimits, UnfinishedUploadsHoldNoMoreThanTheirBound) {
    Restart({"--max-pending-bytes", "1048576"});
    // Two uploads from two addresses, each 600 KB into a building of 900 KB, neither finished.
    const std::string head =
        "--XyZ\r\nContent-Disposition: form-data; name=\"theFile\"; filename=\"building|Part.bin\""
        "\r\nContent-Type: application/macbinary\r\n\r\n";
    auto start = [&](const char* from) {
        const int fd = raw_socket::Connect(server_->Port(), from);
        const std::string request =
            "POST /incoming/upload.php HTTP/1.1\r\nHost: x\r\n"
            "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: 900000\r\n\r\n" +
            head + std::string(600000, 'p');
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        return fd;
    };
    const int first = start("127.0.0.1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int second = start("127.0.0.2");
    const std::string refused = raw_socket::ReadAll(second, std::chrono::seconds(5));
    EXPECT_TRUE(refused.starts_with("HTTP/1.1 503")) << refused.substr(0, 80);
    ::close(second);
    // The first is still held; once it goes, its bytes are free for others.
    EXPECT_FALSE(raw_socket::ClosedWithin(first, std::chrono::milliseconds(200)));
    ::close(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(
        Upload("building|Whole.bin", Building({"W|element0|0|0.5|0|1|1|1|1 (Instance)|P"})).status,
        200);
}

TEST_F(ServerLimits, OneAddressGetsAtMost64ConnectionsWhileAnotherIsServed) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 1024 && files.rlim_max >= 1024) {
        files.rlim_cur = 1024;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    std::vector<int> held;
    int refused = 0, firstRefused = -1;
    for (int i = 0; i < 200; ++i) {
        const int fd = raw_socket::Connect(server_->Port());
        ASSERT_GE(fd, 0) << i;
        held.push_back(fd);
        // The server answers a refused connection at once and closes it; one it holds stays
        // silent until the client asks.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, i < 64 ? 20 : 2000) > 0) {
            ++refused;
            if (firstRefused < 0) firstRefused = i;
        }
    }
    EXPECT_EQ(firstRefused, 64);
    EXPECT_EQ(refused, 200 - 64);

    const int other = raw_socket::Connect(server_->Port(), "127.0.0.2");
    ASSERT_GE(other, 0);
    const std::string get =
        "GET /incoming/buildings/buildingNameList.bin HTTP/1.1\r\nHost: x\r\n"
        "Connection: close\r\n\r\n";
    ::send(other, get.data(), get.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(raw_socket::ReadAll(other, std::chrono::seconds(5)).starts_with("HTTP/1.1 200"));
    ::close(other);
    for (int fd : held) ::close(fd);
    EXPECT_NE(server_->WaitForLog("refused").find("refused"), std::string::npos);
}

TEST_F(ServerLimits, AnIdleConnectionIsClosedAfterTenSeconds) {
    const int fd = raw_socket::Connect(server_->Port());
    ASSERT_GE(fd, 0);
    const auto start = Clock::now();
    EXPECT_FALSE(raw_socket::ClosedWithin(fd, std::chrono::seconds(8)));
    EXPECT_TRUE(raw_socket::ClosedWithin(fd, std::chrono::seconds(5)));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 12.5);
    ::close(fd);
}

// Readers that never take the answer hold their connection for the whole request time; they
// all share the one served copy of the list.
TEST_F(ServerLimits, AHundredSlowReadersOfALongListShareOneCopy) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer shadows every byte the server touches, so its resident size says nothing
    // about copies; the plain and the AddressSanitizer builds check the bound.
    GTEST_SKIP() << "resident memory is not comparable under ThreadSanitizer";
#endif
    // About 50 MB of long names, all served.
    std::size_t listBytes = 0;
    {
        format::StringList list;
        const std::string stem(190, 'h');
        for (int i = 0; i < 250'000; ++i) list.Add(stem + std::to_string(i));
        const std::string bytes = format::NrbfWriter::Write(list);
        listBytes = bytes.size();
        std::ofstream(DataPath("buildingNameList.bin"), std::ios::binary) << bytes;
    }
    Restart({"--max-listed", "2000000", "--max-connections-per-client", "1000"});
    const long before = server_->StatusKilobytes();
    std::vector<int> readers;
    const std::string get =
        "GET /incoming/buildings/buildingNameList.bin HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < 100; ++i) {
        const int fd = raw_socket::Connect(server_->Port());
        ASSERT_GE(fd, 0);
        ::send(fd, get.data(), get.size(), MSG_NOSIGNAL);
        readers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long during = server_->StatusKilobytes();
    for (int fd : readers) ::close(fd);
    // The bound: what the readers add stays under four copies of the list (one shared copy,
    // the stored list read once to make it, and room), where a copy each would be a hundred.
    const long boundKb = static_cast<long>(4 * listBytes / 1024);
    EXPECT_GT(before, 0);
    EXPECT_LT(during - before, boundKb) << "before " << before << " kB, with the readers " << during
                                        << " kB, list " << listBytes / 1024 << " kB";
    std::printf("server resident: %ld kB before, %ld kB with 100 slow readers of a %zu kB list\n",
                before, during, listBytes / 1024);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreLimits, EveryStoreKind(), StoreName);

}  // namespace
