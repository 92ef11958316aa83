// Downloads are answered from memory while the stored file is the one read: never with bytes
// older than an acknowledged upload, nor than a change another writer made to the store.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace {

// A building whose bytes differ with n but whose size does not.
std::string Version(int n) {
    return ServerFixture::Building(
        {"Tower|element0|" + std::to_string(100 + n) + "|0.5|-2|1|1|1|1 (Instance)|Player1"});
}

class ServedFromMemory : public EveryStore {};

TEST_P(ServedFromMemory, EveryDownloadAfterAnAcknowledgedUploadGetsItsBytes) {
    for (int n = 0; n < 30; ++n) {
        const std::string bytes = Version(n);
        ASSERT_EQ(Upload("building|Tower.bin", bytes).status, 200) << n;
        for (int get = 0; get < 3; ++get) {
            const HttpResponse down = HttpClient::Get(FileUrl("building|Tower.bin"));
            ASSERT_EQ(down.status, 200) << n;
            ASSERT_EQ(down.body, bytes) << "version " << n << ", download " << get;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServedFromMemory, EveryStoreKind(), StoreName);

class ServedFromTheFolder : public ServerFixture {};

TEST_F(ServedFromTheFolder, AFileChangedInPlaceByAnotherWriterIsServedAsItIsNow) {
    const std::string path = DataPath("building|Tower.bin");
    Store().Seed("building|Tower.bin", Version(0));
    // Left alone long enough to be kept in memory.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    for (int n = 1; n <= 5; ++n) {
        for (int get = 0; get < 2; ++get)
            ASSERT_EQ(HttpClient::Get(FileUrl("building|Tower.bin")).body, Version(n - 1)) << n;
        // Rewritten where it stands: the same file, the same size, another time.
        std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << Version(n);
        ASSERT_EQ(HttpClient::Get(FileUrl("building|Tower.bin")).body, Version(n)) << n;
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(1) + std::chrono::minutes(n));
    }
    // Removed by someone else: gone.
    std::filesystem::remove(path);
    EXPECT_EQ(HttpClient::Get(FileUrl("building|Tower.bin")).status, 404);
}

TEST_F(ServedFromTheFolder, ManyFilesLargerTogetherThanTheMemoryAllowedAreAllServedWhole) {
    server_->StopWith(SIGTERM);
    StartServer({"--max-cached-bytes", "65536"});
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(
            Building({"B" + std::to_string(i) + "|element0|1|0.5|-2|1|1|1|1 (Instance)|" +
                      std::string(4000, 'p')}));
        Store().Seed("building|B" + std::to_string(i) + ".bin", files.back());
        std::filesystem::last_write_time(
            DataPath("building|B" + std::to_string(i) + ".bin"),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(HttpClient::Get(FileUrl("building|B" + std::to_string(i) + ".bin")).body,
                      files[static_cast<std::size_t>(i)])
                << i;
}

}  // namespace
