#include <signal.h>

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
