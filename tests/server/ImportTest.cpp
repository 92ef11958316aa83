#include <signal.h>

#include <fstream>

#include "ServerFixture.h"
#include "engine/core/ChildProcess.h"
#include "support/PgCluster.h"

using tests::support::PgCluster;

namespace {

// Every row of the database, in order, as text.
std::vector<std::string> Rows(const std::string& database) {
    auto conn = PgCluster::Shared().Connect(database);
    EXPECT_TRUE(conn);
    if (!conn) return {};
    std::vector<std::string> rows;
    for (const char* sql :
         {"SELECT ord::text || ' ' || name FROM names ORDER BY ord",
          "SELECT name || ' ' || size || ' ' || md5(bytes) || ' ' || stored::text FROM buildings "
          "ORDER BY name",
          "SELECT names::text || ' ' || changes::text FROM list_state"}) {
        server::PgResult r = conn->Run(sql);
        EXPECT_TRUE(r.Ok()) << r.Error();
        for (int i = 0; i < r.Rows(); ++i) rows.emplace_back(r.Value(i, 0));
    }
    return rows;
}

engine::ProcessResult Import(const std::string& folder, const std::string& to) {
    return engine::RunProcess({TOPPLE_BUILDINGS_TOOL, "import", folder, to});
}

using ImportFolder = ServerFixture;  // the folder store to copy from

TEST_F(ImportFolder, CopiesTheListInOrderAndEveryBuildingAndASecondRunChangesNothing) {
    ASSERT_TRUE(PgCluster::Shared().Running()) << PgCluster::Shared().Error();
    const std::vector<std::string> names = {"Tower", "My House", "x'); DROP TABLE names; --",
                                            "Zebra", "Arch"};
    for (const std::string& name : names)
        ASSERT_EQ(Upload("building|" + name + ".bin", Building({name + "|element0|1|2|3|1|1|1|1"}))
                      .status,
                  200);
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes({"Tower", "My House"})).status, 200);
    ASSERT_EQ(Upload("buildingNameList.bin", ListBytes(names)).status, 200);
    ASSERT_EQ(Upload("building|Unlisted.bin", Building({"Unlisted|element0|1|1|1|1|1|1|1"})).status,
              200);
    ASSERT_EQ(server_->StopWith(SIGTERM), 0);
    const auto folderFiles = Stored();

    const std::string database = PgCluster::Shared().CreateDatabase();
    const std::string uri = PgCluster::Shared().Uri(database);
    engine::ProcessResult first = Import(DataPath(), uri);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("name list merged: 5 names, 5 new"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("6 buildings in the database"), std::string::npos) << first.out;
    const std::vector<std::string> rows = Rows(database);
    EXPECT_EQ(rows.size(), 5u + 6u + 1u);

    engine::ProcessResult second = Import(DataPath(), uri);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("name list unchanged: 5 names"), std::string::npos) << second.out;
    EXPECT_EQ(Rows(database), rows);

    // A server on the database serves what the folder store served, byte for byte.
    ServerProcess onDatabase(uri, folder_.Path("pg.log"));
    ASSERT_TRUE(onDatabase.Start()) << onDatabase.Log();
    for (const auto& [fileName, bytes] : folderFiles) {
        std::string encoded;
        for (char c : fileName) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
        HttpResponse got = HttpClient::Get(onDatabase.Url("/incoming/buildings/" + encoded));
        EXPECT_EQ(got.status, 200) << fileName;
        EXPECT_EQ(got.body, bytes) << fileName;
    }
}

// Lists longer than one upload may add to go in whole, in their order, and are served as the
// folder store serves them, whole or past --max-listed.
TEST_F(ImportFolder, ALongListGoesInWholeInItsOrderOnceAndIsServedAsTheFolderServesIt) {
    ASSERT_TRUE(PgCluster::Shared().Running()) << PgCluster::Shared().Error();
    struct Case {
        int names;
        const char* maxListed;
    };
    for (const Case& c : {Case{17, "50000"}, Case{60, "25"}}) {
        SCOPED_TRACE(std::to_string(c.names) + " names, " + c.maxListed + " listed");
        // Counting down, so that the list's order is not the names' sorted order.
        std::vector<std::string> names;
        for (int i = c.names; i > 0; --i) names.push_back("House " + std::to_string(i));
        server_.reset();
        std::ofstream(DataPath("buildingNameList.bin"), std::ios::binary | std::ios::trunc)
            << ListBytes(names);
        StartServer({"--max-listed", c.maxListed});
        const HttpResponse folderList = HttpClient::Get(FileUrl("buildingNameList.bin"));
        ASSERT_EQ(folderList.status, 200);

        const std::string database = PgCluster::Shared().CreateDatabase();
        const std::string uri = PgCluster::Shared().Uri(database);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < names.size(); ++i)
            expected.push_back(std::to_string(i + 1) + " " + names[i]);
        expected.push_back(std::to_string(names.size()) + " 1");  // the count, one change
        for (int run = 0; run < 2; ++run) {
            const engine::ProcessResult imported = Import(DataPath(), uri);
            ASSERT_EQ(imported.exitCode, 0)
                << "run " << run << ": " << imported.out << imported.err;
            EXPECT_EQ(Rows(database), expected) << "run " << run;
        }

        ServerProcess onDatabase(uri, folder_.Path("pg.log"), {"--max-listed", c.maxListed});
        ASSERT_TRUE(onDatabase.Start()) << onDatabase.Log();
        EXPECT_EQ(HttpClient::Get(onDatabase.Url("/incoming/buildings/buildingNameList.bin")).body,
                  folderList.body);
    }
}

TEST(ImportCommand, RefusesAPasswordOnTheCommandLineAndAnUnreachableDatabase) {
    TempFolder folder;
    engine::ProcessResult withPassword =
        Import(folder.Path(), "postgresql://topple:secret@127.0.0.1:1/db");
    EXPECT_EQ(withPassword.exitCode, 2);
    EXPECT_NE(withPassword.err.find("holds a password"), std::string::npos) << withPassword.err;
    EXPECT_EQ(withPassword.err.find("secret"), std::string::npos) << withPassword.err;

    format::StringList list;
    list.Add("Tower");
    folder.Write("buildingNameList.bin", format::NrbfWriter::Write(list));
    engine::ProcessResult unreachable = Import(folder.Path(), "postgresql://topple@127.0.0.1:1/db");
    EXPECT_EQ(unreachable.exitCode, 1) << unreachable.out << unreachable.err;
    EXPECT_NE(unreachable.err.find("the database cannot be reached"), std::string::npos)
        << unreachable.err;
}

}  // namespace
