// How the real server on 127.0.0.1 holds upload bodies: each to its kind's limit as soon as its
// file name says which, a small one in memory and a larger one in an unnamed spool file that
// goes with the request, each against a bound of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "RawSocket.h"
#include "ServerFixture.h"
#include "format/NrbfReader.h"
#include "server/UploadBody.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using raw_socket::Connect;
using raw_socket::ReadAll;
using raw_socket::SendAll;
using raw_socket::UploadHead;
using raw_socket::UploadHeaders;

constexpr std::size_t kInMemory = server::UploadBody::kInMemory;

// True once the condition holds, asked every 20 ms for up to the time.
bool Within(Clock::duration limit, const std::function<bool()>& condition) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// One chunk of a chunked body.
std::string Chunk(std::string_view bytes) {
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + std::string(bytes) + "\r\n";
}

// The helpers on a server of one store (ServerFixture) or of each (EveryStore).
template <class Fixture>
class Bodies : public Fixture {
protected:
    void Restart(std::vector<std::string> args) {
        this->server_.reset();
        this->StartServer(std::move(args));
    }
    // A folder of the test's own for the spool.
    std::string SpoolFolder() const {
        const std::string folder = this->folder_.Path("spool");
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::uintmax_t SpooledBytes(const std::string& folder) const {
        std::uintmax_t bytes = 0;
        for (const auto& file : this->server_->OpenFilesIn(folder)) bytes += file.size;
        return bytes;
    }
    // Starts an upload of a file declared `declared` bytes long and sends `sent` of them; the
    // connection, and adds what of the body was sent to `bodyBytes`.
    int StartUpload(const std::string& fileName, std::size_t declared, std::size_t sent,
                    std::size_t* bodyBytes = nullptr) const {
        const int fd = Connect(this->server_->Port());
        const std::string head = UploadHead(fileName, declared);
        EXPECT_TRUE(fd >= 0 && SendAll(fd, head + std::string(sent, 'p'), 5s)) << fileName;
        if (bodyBytes) *bodyBytes += head.size() - UploadHeaders(declared).size() + sent;
        return fd;
    }
};
using UploadBodies = Bodies<ServerFixture>;

TEST_F(UploadBodies, AHundredUnfinishedUploadsHoldTheirBodiesInFilesThatGoWithThem) {
    // Every upload on its own connection; the lists are left for the server to cut off.
    Restart({"--max-connections-per-client", "1000", "--request-timeout", "8"});
    const std::string spool = DataPath();  // the folder store's own folder, unless told
    // The peak resident memory, so that a body held for a moment counts as well.
    const long before = server_->StatusKilobytes("VmHWM:");
    std::vector<int> buildings, lists;
    std::size_t spooledBytes = 0, unspooledBytes = 0;
    for (int i = 0; i < 50; ++i) {
        buildings.push_back(StartUpload("building|Part" + std::to_string(i) + ".bin", 700'000,
                                        600'000, &spooledBytes));
        lists.push_back(StartUpload("buildingNameList.bin", 2'000'000, 1'500'000, &spooledBytes));
    }
    // Bodies within the buffer stay in memory: no file for them.
    for (int i = 0; i < 10; ++i)
        buildings.push_back(StartUpload("building|Small" + std::to_string(i) + ".bin", kInMemory,
                                        kInMemory / 3, &unspooledBytes));
    const bool allSpooled = Within(15s, [&] { return SpooledBytes(spool) == spooledBytes; });
    const long during = server_->StatusKilobytes("VmHWM:");
    EXPECT_TRUE(allSpooled) << SpooledBytes(spool) << " of " << spooledBytes << " bytes spooled";
    const auto files = server_->OpenFilesIn(spool);
    EXPECT_EQ(files.size(), 100u);
    for (const auto& file : files) EXPECT_TRUE(file.path.ends_with(" (deleted)")) << file.path;
    // No name of them is ever seen in the folder.
    EXPECT_EQ(Stored().size(), 1u);  // the name list

    // Cut off by their clients, then by the server at the request time.
    for (int fd : buildings) ::close(fd);
    EXPECT_TRUE(Within(5s, [&] { return server_->OpenFilesIn(spool).size() == 50; }))
        << server_->OpenFilesIn(spool).size() << " files held";
    EXPECT_TRUE(Within(12s, [&] { return server_->OpenFilesIn(spool).empty(); }))
        << server_->OpenFilesIn(spool).size() << " files held";
    EXPECT_NE(server_->WaitForLog("not complete within 8 s").find("not complete within 8 s"),
              std::string::npos);
    for (int fd : lists) ::close(fd);
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7CPart0.bin")).status, 404);

    // The bound: what the 110 uploads add stays under 24 MiB (a buffer in memory each, the
    // connection's read buffer, and room), where their bodies are 105 MB. ThreadSanitizer
    // shadows every byte the server touches, so only the other builds check it; under
    // AddressSanitizer freed buffers wait in its quarantine and their shadow counts too, so the
    // bound there is twice as wide, still less than half of what the bodies would take.
    EXPECT_GT(before, 0);
#if !defined(__SANITIZE_THREAD__)
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kBoundKb = 48 * 1024;
#else
    constexpr long kBoundKb = 24 * 1024;
#endif
    EXPECT_LT(during - before, kBoundKb)
        << "before " << before << " kB, with the uploads " << during << " kB";
#endif
    std::printf(
        "server peak resident: %ld kB before, %ld kB with 110 unfinished uploads of %zu bytes\n",
        before, during, spooledBytes + unspooledBytes);
}

class SpooledUploads : public Bodies<EveryStore> {};

TEST_P(SpooledUploads, ACompleteUploadPastTheMemoryBoundIsStoredByteForByte) {
    // A list of long names past the memory bound, all stored already but one.
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back(std::string(230, 'n') + std::to_string(i));
    Store().Seed("buildingNameList.bin", ListBytes(names));
    const std::string spool = SpoolFolder();
    Restart({"--max-pending-bytes", "1048576", "--max-spooled-bytes", "67108864", "--max-upload",
             "3145728", "--spool-dir", spool});
    std::vector<std::string> records;
    for (int i = 0; i < 45000; ++i)
        records.push_back("Big|element0|" + std::to_string(i % 11) + "|0.5|" +
                          std::to_string(i / 11) + "|1|1|1|1 (Instance)|P");
    const std::string building = Building(records);
    ASSERT_GT(building.size(), 2'000'000u);
    names.push_back("Spooled house");
    const std::string list = ListBytes(names);
    ASSERT_GT(list.size(), 1'100'000u);

    struct Case {
        const char* what;
        std::string fileName;
        const std::string& content;
        bool chunked;  // sent in 4 kB chunks by hand, else by libcurl with its length
    };
    const Case cases[] = {
        {"a building", "building|Big.bin", building, false},
        {"a building in chunks", "building|Big chunked.bin", building, true},
        {"the name list", "buildingNameList.bin", list, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer;
        if (!c.chunked) {
            const HttpResponse got = Upload(c.fileName, c.content);
            answer = "HTTP/1.1 " + std::to_string(got.status) + " " + got.body;
        } else {
            const std::string form = HttpClient::MultipartBody(
                "XyZ", {{"theFile", c.fileName, "application/macbinary", c.content}});
            std::string request = UploadHeaders(std::nullopt);
            request.insert(request.size() - 2, "Connection: close\r\n");
            for (std::size_t at = 0; at < form.size(); at += 4096)
                request += Chunk(std::string_view(form).substr(at, 4096));
            request += "0\r\n\r\n";
            const int fd = Connect(server_->Port());
            ASSERT_TRUE(fd >= 0 && SendAll(fd, request, 5s));
            answer = ReadAll(fd, 10s);
            ::close(fd);
        }
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 200);
    }
    EXPECT_EQ(Store().File("building|Big.bin"), building);
    EXPECT_EQ(Store().File("building|Big chunked.bin"), building);
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7CBig%20chunked.bin")).body, building);
    const format::StringList servedList =
        format::NrbfReader::ReadStringList(HttpClient::Get(FileUrl("buildingNameList.bin")).body);
    std::vector<std::string> served;
    for (const auto& name : servedList.Items()) served.push_back(name.value_or("(absent)"));
    EXPECT_EQ(served, names);
    EXPECT_TRUE(Within(2s, [&] { return server_->OpenFilesIn(spool).empty(); }));
    EXPECT_TRUE(std::filesystem::is_empty(spool));
}

INSTANTIATE_TEST_SUITE_P(Stores, SpooledUploads, EveryStoreKind(), StoreName);

TEST_F(UploadBodies, WhatUnfinishedUploadsHoldInMemoryAndInTheSpoolIsBoundedApart) {
    const std::string mib = "1048576", plenty = "67108864";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::size_t sent;  // of each upload's file, all but the last 100 kB of it
        int uploads, held;
        const char* note;  // of the refused ones
    };
    const Case cases[] = {
        // Together 4 MB, and 1.3 MiB were each of their buffers still counted.
        {"spooled bodies do not count against memory",
         {"--max-pending-bytes", mib, "--max-spooled-bytes", plenty},
         200'000,
         20,
         20,
         ""},
        {"bodies within the buffer count against memory",
         {"--max-pending-bytes", mib, "--max-spooled-bytes", plenty},
         kInMemory - 5'000,
         19,
         17,
         "unfinished uploads hold all the memory allowed"},
        {"spooled bodies count against the spool",
         {"--max-pending-bytes", plenty, "--max-spooled-bytes", mib},
         600'000,
         3,
         1,
         "unfinished uploads hold all the spool space allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(c.args);
        std::vector<int> held, refused;
        for (int i = 0; i < c.uploads; ++i) {
            const int fd =
                StartUpload("building|B" + std::to_string(i) + ".bin", c.sent + 100'000, c.sent);
            // One at a time: a refused upload is answered as soon as its bytes are read.
            pollfd p{fd, POLLIN, 0};
            (::poll(&p, 1, 150) > 0 ? refused : held).push_back(fd);
        }
        EXPECT_EQ(static_cast<int>(held.size()), c.held);
        for (int fd : refused) {
            const std::string answer = ReadAll(fd, 5s);
            EXPECT_TRUE(answer.starts_with("HTTP/1.1 503")) << answer.substr(0, 80);
            ::close(fd);
        }
        if (!refused.empty()) {
            EXPECT_NE(server_->WaitForLog(c.note).find(c.note), std::string::npos);
        }
        // The held ones are still read, with nothing answered.
        for (int fd : held) {
            pollfd p{fd, POLLIN, 0};
            EXPECT_EQ(::poll(&p, 1, 0), 0);
            ::close(fd);
        }
    }
}

TEST_F(UploadBodies, ASpoolThatFailsAnswers503WithALogLineAndLosesNothingStored) {
    const std::string house = Building({"Kept|element0|0|0.5|0|1|1|1|1 (Instance)|P"});
    std::vector<std::string> records(14000, "Kept|element0|1|0.5|1|1|1|1|1 (Instance)|P");
    const std::string bigger = Building(records);
    ASSERT_GT(bigger.size(), 600'000u);
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* note;
    };
    const Case cases[] = {
        {"its folder is gone", [&] { std::filesystem::remove_all(SpoolFolder()); },
         "cannot spool the upload: cannot make a spool file in"},
        {"its writes fail past a file size limit",
         [&] {
             const rlimit size{200'000, 200'000};
             ASSERT_EQ(::prlimit(server_->Pid(), RLIMIT_FSIZE, &size, nullptr), 0);
         },
         "cannot spool the upload: cannot write a spool file at byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart({"--spool-dir", SpoolFolder()});
        ASSERT_EQ(Upload("building|Kept.bin", house).status, 200);
        c.fail();
        const HttpResponse refused = Upload("building|Kept.bin", bigger);
        EXPECT_EQ(refused.status, 503) << refused.body << refused.error;
        EXPECT_NE(server_->WaitForLog(c.note).find(c.note), std::string::npos);
        EXPECT_EQ(Store().File("building|Kept.bin"), house);
        // Bodies within the buffer never touch the spool.
        EXPECT_EQ(Upload("building|Small.bin", house).status, 200);
        EXPECT_EQ(HttpClient::Get(FileUrl("building%7CKept.bin")).body, house);
    }
}

TEST_F(UploadBodies, ABodyNotNamingTheNameListIsHeldToTheBuildingLimit) {
    // Each declares or sends 4 MB: past the building limit (1 MiB), within the list's (16 MiB).
    constexpr std::size_t kDeclared = 4'000'000;
    const std::string form = UploadHead("notes.txt", 0).substr(UploadHeaders(0).size());
    struct Case {
        const char* what;
        std::string request;
        const char* answer;  // empty: none yet, the upload goes on
    };
    const Case cases[] = {
        {"any other file name", UploadHead("notes.txt", kDeclared), "HTTP/1.1 413"},
        {"an empty building name", UploadHead("building|.bin", kDeclared), "HTTP/1.1 413"},
        {"a path", UploadHead("building|a/b.bin", kDeclared), "HTTP/1.1 413"},
        {"a name showing nothing", UploadHead("building|\u3164.bin", kDeclared), "HTTP/1.1 413"},
        {"the list's name and more", UploadHead("buildingNameList.bin.old", kDeclared),
         "HTTP/1.1 413"},
        {"no file name", UploadHead("", kDeclared), "HTTP/1.1 413"},
        {"not a form",
         "POST /incoming/upload.php HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
         "Content-Length: 4000000\r\n\r\n",
         "HTTP/1.1 413"},
        {"chunked, past the limit as it arrives",
         UploadHeaders(std::nullopt) + Chunk(form) + Chunk(std::string(1'200'000, 'c')),
         "HTTP/1.1 413"},
        {"the name list", UploadHead("buildingNameList.bin", kDeclared), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = Connect(server_->Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, c.request + std::string(1000, 'x'), 5s);
        const std::string answer = ReadAll(fd, std::string_view(c.answer).empty() ? 1s : 5s);
        EXPECT_EQ(answer.substr(0, std::string_view(c.answer).size()), c.answer)
            << answer.substr(0, 80);
        if (std::string_view(c.answer).empty()) {
            EXPECT_EQ(answer, "");
        }
        ::close(fd);
    }
}

}  // namespace
