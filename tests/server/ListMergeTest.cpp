#include <thread>

#include "ServerFixture.h"
#include "game/storage/NrbfReader.h"

using topple::NrbfReader;
using topple::StringList;

namespace {

using ListMerge = ServerFixture;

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

TEST_F(ListMerge, StartsWithAnEmptyListToDownload) {
    HttpResponse r = HttpClient::Get(FileUrl("buildingNameList.bin"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 204u);
}

TEST_F(ListMerge, AnUploadThatLacksStoredNamesLeavesThemIn) {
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

TEST_F(ListMerge, NamesThatCouldNotNameABuildingStayOut) {
    StringList hostile({"ok", "../../x", "a\\b", "", ".", "..", "line\nbreak", std::nullopt, "ok"},
                       9, 9);
    HttpResponse r = Upload("buildingNameList.bin", topple::NrbfWriter::Write(hostile));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body,
              "name list merged: 1 name, 1 new, 6 names that cannot name a building left out");
    EXPECT_EQ(Names(Served(FileUrl("buildingNameList.bin"))), (std::vector<std::string>{"ok"}));
}

TEST_F(ListMerge, FiftyConcurrentUploadsOfFiftyNamesLeaveAllFiftyIn) {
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

TEST_F(ListMerge, AnUnreadableStoredListIsNeverReplaced) {
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"A"})).status, 200);
    std::ofstream(DataPath("buildingNameList.bin"), std::ios::binary | std::ios::trunc)
        << "damaged";
    HttpResponse r = Upload("buildingNameList.bin", ListBytes({"B"}));
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("the stored name list cannot be read"), std::string::npos);
    EXPECT_EQ(Stored().at("buildingNameList.bin"), "damaged");
}

}  // namespace
