/*
 * Uploads files to a running server over HTTP and checks what comes back: the answer, the bytes
 * downloaded again, and the lines in the server's log. Each test runs once on a folder and once on
 * PostgreSQL, and both must give the same results. Most steps build on the ones before them in the
 * same test, since an upload leaves a file or a merged name list that the next request meets. The
 * log tests first make sure the lines are written, by stopping the server or by waiting for the
 * last ones, and only then count them.
 */
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "format/NrbfReader.h"

namespace {

// The file built from this one record is 83 bytes long. The upload's answer and the log line
// checked below both spell out that size, so changing the record means changing them too.
const std::string kTower = "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1";

class UploadDownload : public EveryStore {};

TEST_P(UploadDownload, BuildingsAndTheListGoUpAndComeBack) {
    const std::string tower = Building({kTower});
    HttpResponse up = Upload("building|Tower.bin", tower);
    EXPECT_EQ(up.status, 200) << up.body;
    EXPECT_EQ(up.body, "stored building|Tower.bin (83 bytes)");
    // The separator plain and escaped with either case of hex digit must all lead to the one
    // stored file.
    for (const char* encoded :
         {"building|Tower.bin", "building%7CTower.bin", "building%7cTower.bin"}) {
        HttpResponse down = HttpClient::Get(FileUrl(encoded));
        EXPECT_EQ(down.status, 200) << encoded;
        EXPECT_EQ(down.body, tower) << encoded;
    }

    const std::string list = ListBytes({"Tower", "My House"});
    up = Upload("buildingNameList.bin", list);
    EXPECT_EQ(up.status, 200) << up.body;
    HttpResponse down = HttpClient::Get(FileUrl("buildingNameList.bin"));
    EXPECT_EQ(down.status, 200);
    EXPECT_EQ(down.body, list);  // merged into the empty list, as the game would add them
}

TEST_P(UploadDownload, ANameWithASpaceIsServedAtBothEncodings) {
    const std::string house = Building({"My House|element0|0|0|0|1|1|1|2 (Instance)|P"});
    ASSERT_EQ(Upload("building|My House.bin", house).status, 200);
    // The store holds the name with its space decoded, whichever way a later request spells it.
    EXPECT_EQ(Stored().at("building|My House.bin"), house);
    EXPECT_EQ(HttpClient::Get(FileUrl("building|My%20House.bin")).body, house);
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7CMy%20House.bin")).body, house);
    EXPECT_EQ(HttpClient::Get(FileUrl("building|My%20House2.bin")).status, 404);
}

TEST_P(UploadDownload, ANameThatLooksLikeCodeIsStoredAndListedAsItIs) {
    // Pasted into an SQL statement, the quote would end the value and the rest would run as a
    // command. It has to travel as plain data through the upload, the list merge and both
    // downloads.
    const std::string name = "x'); DROP TABLE names; --";
    const std::string building = Building({name + "|element0|1|2|3|1|1|1|1 (Instance)|P"});
    ASSERT_EQ(Upload("building|" + name + ".bin", building).status, 200);
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({name, "After"})).status, 200);
    EXPECT_EQ(HttpClient::Get(FileUrl("building|x');%20DROP%20TABLE%20names;%20--.bin")).body,
              building);
    EXPECT_EQ(HttpClient::Get(FileUrl("buildingNameList.bin")).body, ListBytes({name, "After"}));
    // Two names are stored by now, so adding Later makes 3 with 1 new: a list that leaves out
    // earlier names does not remove them.
    EXPECT_EQ(Upload("buildingNameList.bin", ListBytes({"Later"})).body,
              "name list merged: 3 names, 1 new");
}

TEST_P(UploadDownload, OnlyStoredFilesCanBeNamed) {
    ASSERT_EQ(Upload("building|Tower.bin", Building({kTower})).status, 200);
    // Files outside the folder, the folder itself, and files no upload could make.
    std::ofstream(DataPath(".tmp-abc123")) << "half";
    std::ofstream(DataPath("notes.txt")) << "private";
    // These try an empty name, climbing out with plain and escaped separators, files that exist
    // but are not the server's to give, a NUL or newline after a good name, the wrong case and a
    // trailing slash. All get the same 404 and body, so the answer does not tell whether such a
    // file exists.
    const char* names[] = {
        "",
        "..%2Fserver.log",
        "%2E%2E%2Fserver.log",
        "../server.log",
        "..%5Cserver.log",
        "building|..%2F..%2Fserver.log",
        "building%7C..%2Fserver.log",
        ".tmp-abc123",
        "notes.txt",
        "%2Fetc%2Fpasswd",
        "building|Tower.bin%00",
        "building|Tower.bin%0A",
        "buildingnamelist.bin",
        "building|Tower.bin/",
    };
    for (const char* name : names) {
        HttpResponse r = HttpClient::Get(FileUrl(name));
        EXPECT_EQ(r.status, 404) << name;
        EXPECT_EQ(r.body, "not found") << name;
    }
    EXPECT_EQ(HttpClient::Get(Url("/incoming/server.log")).status, 404);
    EXPECT_EQ(HttpClient::Get(Url("/incoming/buildings/../../server.log")).status, 404);
}

// The upload is accepted although 5000 bytes follow the 83 of the building; only those 83 come
// back.
TEST_P(UploadDownload, AnUploadedBuildingIsStoredWithoutWhatFollowsItsStream) {
    const std::string tower = Building({kTower});
    ASSERT_EQ(Upload("building|Tower.bin", tower + std::string(5000, 'x')).status, 200);
    EXPECT_EQ(HttpClient::Get(FileUrl("building|Tower.bin")).body, tower);
}

TEST_P(UploadDownload, EachRequestGetsOneLogLine) {
    Upload("building|Tower.bin", Building({kTower}));
    HttpClient::Get(FileUrl("building%7CTower.bin"));
    HttpClient::Get(FileUrl("building|Nothing%0Ahere.bin"));
    HttpClient::Get(FileUrl("building|Csi%C2%9B2J%9Bthere.bin"));
    Upload("building|x.bin", "garbage");
    // Stopped before the log is read, so that the count below does not run ahead of lines still to
    // be written.
    ASSERT_EQ(server_->StopWith(SIGTERM), 0);

    const std::string log = server_->Log();
    EXPECT_NE(log.find("POST /incoming/upload.php 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /incoming/buildings/building|Tower.bin 200 83 bytes "),
              std::string::npos)
        << log;
    // A client's newline cannot start a forged line.
    EXPECT_NE(log.find("GET /incoming/buildings/building|Nothing\\x0ahere.bin 404 9 bytes"),
              std::string::npos)
        << log;
    // Nor can a C1 control sequence, as UTF-8 or as a lone byte.
    EXPECT_NE(log.find("GET /incoming/buildings/building|Csi\\xc2\\x9b2J\\x9bthere.bin 404 "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("POST /incoming/upload.php 400 "), std::string::npos);
    EXPECT_NE(log.find("(building|x.bin: not a building file: "), std::string::npos);
    // Each request's line holds its time in ms, so counting " ms" counts requests: two uploads and
    // three downloads make 5, the refused and the not found ones included.
    std::size_t requests = 0;
    for (std::size_t at = log.find(" ms"); at != std::string::npos; at = log.find(" ms", at + 1))
        ++requests;
    EXPECT_EQ(requests, 5u) << log;
    EXPECT_NE(log.find("topple-server: stopped"), std::string::npos);
}

TEST_P(UploadDownload, RequestsOfManyClientsAtOnceGetOneLineEachWithinASecond) {
    const std::string tower = Building({kTower});
    ASSERT_EQ(Upload("building|Tower.bin", tower).status, 200);
    constexpr int kClients = 8, kEach = 25;
    // Counted by all client threads at once, hence atomic; it is compared only after they are
    // joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                if (HttpClient::Get(FileUrl("building|Tower.bin")).body != tower) ++wrong;
                // The client and turn in the name make each missing file's request unique, so its
                // line can be looked for exactly once.
                const std::string missing =
                    "building|Missing%20" + std::to_string(c) + "-" + std::to_string(i) + ".bin";
                if (HttpClient::Get(FileUrl(missing)).status != 404) ++wrong;
            }
        });
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(wrong, 0);

    // All answered: every line is in the log within a second, the server still running.
    const std::string last = "building|Missing 0-" + std::to_string(kEach - 1) + ".bin 404";
    const auto answered = std::chrono::steady_clock::now();
    std::string log = server_->WaitForLog(last);
    // Clients finish in no fixed order, so the last line of each is waited for. Each client sends
    // its next request only after an answer, so its last line should come after all its others.
    for (int c = 0; c < kClients; ++c)
        log = server_->WaitForLog("building|Missing " + std::to_string(c) + "-" +
                                  std::to_string(kEach - 1) + ".bin 404");
    EXPECT_LT(std::chrono::steady_clock::now() - answered, std::chrono::seconds(1));
    for (int c = 0; c < kClients; ++c) {
        for (int i = 0; i < kEach; ++i) {
            // The ".bin" after the turn keeps 0-1 from also matching 0-10 to 0-19, which would
            // look like a line written twice.
            const std::string line = "GET /incoming/buildings/building|Missing " +
                                     std::to_string(c) + "-" + std::to_string(i) + ".bin 404 ";
            const std::size_t at = log.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "twice: " << line;
            if (i > 0) {  // each client's requests in the order it made them
                // The turn before was found in the previous round, so this position is a real one
                // and not npos.
                EXPECT_LT(log.find("building|Missing " + std::to_string(c) + "-" +
                                   std::to_string(i - 1) + ".bin 404 "),
                          at);
            }
        }
    }
    std::size_t served = 0;
    for (std::size_t at = 0; (at = log.find("GET /incoming/buildings/building|Tower.bin 200 ",
                                            at)) != std::string::npos;
         ++at)
        ++served;
    // 8 clients with 25 turns each make 200; the upload at the start is a POST line and is not
    // counted.
    EXPECT_EQ(served, static_cast<std::size_t>(kClients * kEach));
}

INSTANTIATE_TEST_SUITE_P(Stores, UploadDownload, EveryStoreKind(), StoreName);

}  // namespace
