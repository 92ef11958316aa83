#include <signal.h>

#include <algorithm>
#include <thread>

#include "ServerFixture.h"
#include "format/NrbfReader.h"

using format::NrbfReader;
using format::StringList;

namespace {

class ListMerge : public EveryStore {};
using FolderListMerge = ServerFixture;

StringList Served(const std::string& url) {
    HttpResponse r = HttpClient::Get(url);
    EXPECT_EQ(r.status, 200);
    return NrbfReader::ReadStringList(r.body);
}

std::vector<std::string> Names(const StringList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items()) names.push_back(item.value_or("(absent)"));
    return names;
}

TEST_P(ListMerge, StartsWithAnEmptyListToDownload) {
    HttpResponse r = HttpClient::Get(FileUrl("buildingNameList.bin"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 204u);
}

TEST_P(ListMerge, AnUploadThatLacksStoredNamesLeavesThemIn) {
    const std::string url = FileUrl("buildingNameList.bin");
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"A", "B", "C"})).status, 200);
    HttpResponse r = Upload("buildingNameList.bin", ListBytes({"D"}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "name list merged: 4 names, 1 new");
    EXPECT_EQ(Names(Served(url)), (std::vector<std::string>{"A", "B", "C", "D"}));

    // Stored names keep their order; new ones follow in upload order.
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"B", "F", "A", "E"})).status, 200);
    StringList merged = Served(url);
    EXPECT_EQ(Names(merged), (std::vector<std::string>{"A", "B", "C", "D", "F", "E"}));
    // Grown the way the game grows its list.
    EXPECT_EQ(merged.Capacity(), 8);
    EXPECT_EQ(merged.Version(), 6);

    r = Upload("buildingNameList.bin", ListBytes({"A"}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "name list unchanged: 6 names");
}

TEST_P(ListMerge, NamesThatCouldNotNameABuildingStayOut) {
    StringList hostile(
        {"ok", "../../x", "a\\b", "", ".", "..", "line\nbreak", std::nullopt, "ok", "\u202Ekoob"},
        10, 10);
    HttpResponse r = Upload("buildingNameList.bin", format::NrbfWriter::Write(hostile));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body,
              "name list merged: 1 name, 1 new, 7 names that cannot name a building left out");
    EXPECT_EQ(Names(Served(FileUrl("buildingNameList.bin"))), (std::vector<std::string>{"ok"}));
}

TEST_P(ListMerge, FiftyConcurrentUploadsOfFiftyNamesLeaveAllFiftyIn) {
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"First"})).status, 200);
    std::vector<std::thread> clients;
    std::vector<long> statuses(50);
    for (int i = 0; i < 50; ++i) {
        clients.emplace_back([&, i] {
            // Each client sends what it downloaded plus its own name, or just its name.
            std::vector<std::string> names = {"House " + std::to_string(i)};
            if (i % 2 == 0) names.insert(names.begin(), "First");
            statuses[i] = Upload("buildingNameList.bin", ListBytes(names)).status;
        });
    }
    for (std::thread& t : clients) t.join();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(statuses[i], 200) << i;

    StringList merged = Served(FileUrl("buildingNameList.bin"));
    EXPECT_EQ(merged.Count(), 51);
    EXPECT_EQ(merged.Items().front(), "First");
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(merged.Contains("House " + std::to_string(i))) << i;
}

TEST_F(FolderListMerge, AnUnreadableStoredListIsNeverReplaced) {
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"A"})).status, 200);
    std::ofstream(DataPath("buildingNameList.bin"), std::ios::binary | std::ios::trunc)
        << "damaged";
    HttpResponse r = Upload("buildingNameList.bin", ListBytes({"B"}));
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("the stored name list cannot be read"), std::string::npos);
    EXPECT_EQ(Stored().at("buildingNameList.bin"), "damaged");
}

}  // namespace

namespace {

std::vector<std::string> Numbered(const std::string& stem, int count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

TEST_P(ListMerge, AMergeIntoALongListKeepsNoOtherUploadWaiting) {
    // A long list as a server holds it after years of sharing.
    const std::vector<std::string> stored = Numbered("Stored ", 135000);
    Store().Seed("buildingNameList.bin", ListBytes(stored));
    std::vector<std::string> save = stored;
    for (int i = 0; i < 16; ++i) save.push_back("New " + std::to_string(i));
    const std::string big = ListBytes(save);

    long bigStatus = 0, smallStatus = 0;
    std::thread bigUpload([&] { bigStatus = Upload("buildingNameList.bin", big).status; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A one-name list waits for the merge's turn at the list; a building does not wait at all.
    std::thread smallUpload(
        [&] { smallStatus = Upload("buildingNameList.bin", ListBytes({"Small"})).status; });
    const auto start = std::chrono::steady_clock::now();
    const long buildingStatus =
        Upload("building|Small.bin", Building({"Small|element0|0|0.5|0|1|1|1|1 (Instance)|P"}))
            .status;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bigUpload.join();
    smallUpload.join();

    EXPECT_EQ(smallStatus, 200);
    EXPECT_EQ(buildingStatus, 200);
    EXPECT_EQ(bigStatus, 200);
    EXPECT_LT(seconds, 1.0);
    const StringList merged = Served(FileUrl("buildingNameList.bin"));
    EXPECT_EQ(merged.Count(), 50000);  // the newest of 135,000 + 16 + 1
    EXPECT_TRUE(merged.Contains("Small"));
    EXPECT_TRUE(merged.Contains("New 15"));
    EXPECT_FALSE(merged.Contains("Stored 0"));
}

TEST_F(FolderListMerge, ADamagedStoredListIsMovedAsideAndRebuiltFromTheBuildingsAtStart) {
    const std::string house = Building({"House|element0|1|2|3|1|1|1|1 (Instance)|P"});
    ASSERT_EQ(Upload("building|House.bin", house).status, 200);
    ASSERT_EQ(Upload("building|Tower.bin", house).status, 200);
    ASSERT_EQ(server_->StopWith(SIGTERM), 0);
    std::ofstream(DataPath("buildingNameList.bin"), std::ios::trunc) << "garbage";
    // Not a building, so not offered to anyone.
    std::ofstream(DataPath("building|Broken.bin")) << "also garbage";

    StartServer();
    EXPECT_NE(server_->Log().find("the stored name list was damaged"), std::string::npos)
        << server_->Log();
    EXPECT_EQ(Names(Served(FileUrl("buildingNameList.bin"))).size(), 2u);
    const StringList rebuilt = Served(FileUrl("buildingNameList.bin"));
    EXPECT_TRUE(rebuilt.Contains("House"));
    EXPECT_TRUE(rebuilt.Contains("Tower"));

    std::vector<std::string> damaged;
    for (const auto& [name, bytes] : Stored())
        if (name.starts_with("buildingNameList.bin.damaged-")) damaged.push_back(bytes);
    EXPECT_EQ(damaged, std::vector<std::string>{"garbage"});
    // Uploads merge again.
    EXPECT_EQ(Upload("buildingNameList.bin", ListBytes({"Shed"})).body,
              "name list merged: 3 names, 1 new");
}

// The same names uploaded in the same order to a server on each store: both serve the same
// bytes, whole or cut to the newest names (which keeps the stored list's version).
TEST_F(FolderListMerge, ThePostgresStoreServesTheListByteForByteAsTheFolderStoreDoes) {
    const std::vector<std::string> listed = {"--max-listed", "5"};
    server_.reset();
    StartServer(listed);
    TestStore database(StoreKind::Postgres, "");
    std::vector<std::string> args = listed;
    args.insert(args.end(), {"--max-uploads-per-minute", "1000000"});
    ServerProcess onDatabase(database.Where(), folder_.Path("pg.log"), args);
    ASSERT_TRUE(onDatabase.Start()) << onDatabase.Log();

    std::vector<std::string> names;
    for (std::size_t count : {3, 5, 6, 14}) {
        SCOPED_TRACE(std::to_string(count) + " names");
        while (names.size() < count) names.push_back("House " + std::to_string(names.size()));
        ASSERT_EQ(Upload("buildingNameList.bin", ListBytes(names)).status, 200);
        ASSERT_EQ(UploadTo(onDatabase, "buildingNameList.bin", ListBytes(names)).status, 200);
        const HttpResponse folderList = HttpClient::Get(FileUrl("buildingNameList.bin"));
        const HttpResponse databaseList =
            HttpClient::Get(onDatabase.Url("/incoming/buildings/buildingNameList.bin"));
        ASSERT_EQ(folderList.status, 200);
        EXPECT_EQ(databaseList.body, folderList.body);
        EXPECT_EQ(NrbfReader::ReadStringList(folderList.body).Count(), std::min<int>(count, 5));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ListMerge, EveryStoreKind(), StoreName);

}  // namespace
