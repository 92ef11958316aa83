/*
 * Checks that a stored file is replaced as a whole or not at all, on each kind of store the suite
 * is run with. One test lets readers download a file while a writer keeps swapping it between two
 * versions. The other kills the server at varied moments of an upload, inspects the stored files
 * while it is down, then starts it again on the same files for the next round.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "format/AtomicFile.h"
#include "format/NrbfReader.h"

using format::AtomicFile;
using format::NrbfReader;

namespace {

class Atomicity : public EveryStore {};

// Each record carries 100 bytes of padding, so the record count sets the size. A large body takes
// longer to send and write, which widens the window in which a read or a kill can land in the
// middle.
std::string BigBuilding(const std::string& name, int records) {
    std::vector<std::string> lines;
    for (int i = 0; i < records; ++i)
        lines.push_back(name + "|element" + std::to_string(i) + "|1.5|2.25|-3|1|1|1|2 (Instance)|" +
                        std::string(100, 'p'));
    return ServerFixture::Building(lines);
}

// Sends the head of an upload and part of its body, then stays silent.
int SendHalfAnUpload(int port, const std::string& body) {
    // On success the caller owns the returned socket and must close it; -1 means that the
    // connection failed and nothing is left open.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Content-Length announces the whole body though only half is sent, so the server is left
    // waiting for the rest. The boundary must match the one the body was built with.
    std::string head =
        "POST /incoming/upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    // MSG_NOSIGNAL makes a send on a broken connection return an error instead of raising SIGPIPE,
    // which would end the test program.
    std::string half = head + body.substr(0, body.size() / 2);
    ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    return fd;
}

TEST_P(Atomicity, ReadersSeeTheOldFileOrTheNewNeverATornOne) {
    const std::string a = Building({"Swap|element0|0|0|0|1|1|1|1 (Instance)|P"});
    const std::string b = BigBuilding("Swap", 2000);  // about 300 KB
    // The file has to exist before the readers start, because a 404 would be counted as torn.
    ASSERT_EQ(Upload("building|Swap.bin", a).status, 200);

    std::atomic<bool> writing{true};
    // The threads only count, and the main thread checks the counts once all of them have ended.
    std::atomic<int> reads{0}, torn{0}, failed{0};
    std::thread writer([&] {
        for (int round = 0; round < 15; ++round) {
            if (Upload("building|Swap.bin", b).status != 200) ++failed;
            if (Upload("building|Swap.bin", a).status != 200) ++failed;
        }
        // Cleared only after the last upload, so the readers stay busy through every swap.
        writing = false;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (writing) {
                HttpResponse got = HttpClient::Get(FileUrl("building%7CSwap.bin"));
                ++reads;
                // The two versions differ in length and content, so a mixture or a shortened file
                // equals neither. A failed request counts as well, since the file must not vanish
                // during a swap.
                if (got.status != 200 || (got.body != a && got.body != b)) ++torn;
            }
        });
    }
    // The writer is joined first because it clears the flag that ends the readers' loops.
    writer.join();
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0);
    // Without a single read, the torn count of zero would prove nothing.
    EXPECT_GT(reads, 0);
}

TEST_P(Atomicity, AServerKilledDuringUploadsLeavesNoPartialFile) {
    const std::string v1 = Building({"Keep|element0|1|1|1|1|1|1|1 (Instance)|P"});
    const std::string v2 = BigBuilding("Keep", 5000);  // about 800 KB
    ASSERT_LT(v2.size(), 1024u * 1024);
    ASSERT_EQ(Upload("building|Keep.bin", v1).status, 200);
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"Keep"})).status, 200);

    // Kills land at different moments: while the body arrives, while the file
    // is written, after the rename.
    const int delaysMs[] = {0, 2, 5, 8, 10, 11, 12, 13, 14, 15, 17, 20, 25};
    int round = 0;
    for (int delay : delaysMs) {
        // Every round's list contains "Keep", so whichever list survives the kill can be checked
        // for it.
        std::vector<std::string> names = {"Keep"};
        for (int i = 0; i < 3000; ++i)
            names.push_back("Round " + std::to_string(round) + " name " + std::to_string(i));
        const std::string list = ListBytes(names);
        // The results are ignored, because the kill may cut off either upload. Both run at once so
        // that one kill can catch two files in progress.
        std::thread building([&] { Upload("building|Keep.bin", v2); });
        std::thread nameList([&] { Upload("buildingNameList.bin", list); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        server_->StopWith(SIGKILL);
        // Both threads use this round's data by reference, so they must end before the round does.
        // After that nothing is being sent and the server is down, so the stored files hold still.
        building.join();
        nameList.join();

        for (const auto& [name, bytes] : Stored()) {
            if (AtomicFile::IsTempName(name)) continue;  // never served, removed at the next start
            if (name == "building|Keep.bin") {
                // Either version is right: the upload may have been cut off before it took effect
                // or have completed, in this round or an earlier one.
                EXPECT_TRUE(bytes == v1 || bytes == v2)
                    << "round " << round << ": torn building, " << bytes.size() << " bytes";
            } else if (name == "buildingNameList.bin") {
                // The list may come from any round, so it is not compared byte for byte; being
                // readable to the end and holding "Keep" is what counts.
                EXPECT_NO_THROW({
                    format::StringList stored = NrbfReader::ReadStringList(bytes);
                    EXPECT_TRUE(stored.Contains("Keep"));
                }) << "round "
                   << round;
            } else {
                ADD_FAILURE() << "round " << round << ": unexpected file " << name;
            }
        }
        // The store is not reset, so each round starts from whatever the last kill left behind.
        ASSERT_TRUE(server_->Start()) << server_->Log();
        for (const auto& [name, bytes] : Stored())
            EXPECT_FALSE(AtomicFile::IsTempName(name)) << "left after restart: " << name;
        ++round;
    }

    // A body that never finishes arriving stores nothing.
    const std::string body = HttpClient::MultipartBody(
        "XyZ", {{"theFile", "building|Half.bin", "application/macbinary", v2}});
    const int fd = SendHalfAnUpload(server_->Port(), body);
    ASSERT_GE(fd, 0);
    // The pause gives the server time to receive the half body, so that the kill finds an upload
    // under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server_->StopWith(SIGKILL);
    ::close(fd);
    EXPECT_EQ(Stored().count("building|Half.bin"), 0u);
    ASSERT_TRUE(server_->Start());
    // The restarted server must not bring the unfinished upload back, and the building that was
    // there before must still be served whole.
    EXPECT_EQ(HttpClient::Get(FileUrl("building|Half.bin")).status, 404);
    const std::string kept = HttpClient::Get(FileUrl("building|Keep.bin")).body;
    EXPECT_TRUE(kept == v1 || kept == v2);
}

INSTANTIATE_TEST_SUITE_P(Stores, Atomicity, EveryStoreKind(), StoreName);

}  // namespace
