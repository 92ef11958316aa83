/*
 * Reads and plants a test server's stored files directly, without asking the server, under one set
 * of names for both kinds of store. For a folder those names are directory entries; for PostgreSQL
 * they are put together from, or taken apart into, rows of the buildings and names tables. The
 * database is made once, when its address is first needed, and reading and seeding then connect to
 * it by the name kept here. So on PostgreSQL the address must be asked for, or a file seeded,
 * before anything is read back.
 */
#include "TestStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "server/PgStore.h"
#include "server/StoredFileName.h"
#include "support/PgCluster.h"

using tests::support::PgCluster;

std::string TestStore::Where() {
    if (kind_ == StoreKind::Folder) return folder_;
    if (database_.empty()) {
        PgCluster& cluster = PgCluster::Shared();
        if (!cluster.Running()) {
            ADD_FAILURE() << "no PostgreSQL cluster: " << cluster.Error();
            // The failure does not end the test, so the caller still needs some address; database_
            // stays empty and the next call tries again.
            return "postgresql://no-cluster/";
        }
        database_ = cluster.CreateDatabase();
    }
    return PgCluster::Shared().Uri(database_);
}

std::map<std::string, std::string> TestStore::Files() const {
    std::map<std::string, std::string> files;
    if (kind_ == StoreKind::Folder) {
        // With the error code, a folder not there yet gives no entries and so an empty map, where
        // the plain constructor would throw.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
    auto conn = PgCluster::Shared().Connect(database_);
    if (!conn) {
        ADD_FAILURE() << "cannot read the database " << database_;
        return files;
    }
    server::PgResult buildings = conn->Run("SELECT name, bytes FROM buildings", {}, true);
    for (int i = 0; i < buildings.Rows(); ++i)
        files["building|" + std::string(buildings.Value(i, 0)) + ".bin"] = buildings.Value(i, 1);
    server::PgResult names = conn->Run("SELECT name FROM names ORDER BY ord");
    EXPECT_TRUE(names.Ok()) << names.Error();
    format::StringList list;
    for (int i = 0; i < names.Rows(); ++i) list.Add(std::string(names.Value(i, 0)));
    // Unlike in a folder, the list is there even when no name is stored, as an empty one.
    files["buildingNameList.bin"] = format::NrbfWriter::Write(list);
    return files;
}

std::string TestStore::File(const std::string& fileName) const {
    const auto files = Files();
    const auto found = files.find(fileName);
    return found == files.end() ? "" : found->second;
}

void TestStore::Seed(const std::string& fileName, const std::string& bytes) {
    if (kind_ == StoreKind::Folder) {
        std::filesystem::create_directories(folder_);
        std::ofstream(std::filesystem::path(folder_) / fileName, std::ios::binary) << bytes;
        return;
    }
    // The store makes its schema as a server would.
    const std::string where = Where();
    server::PgStore(where, 1, 1, [](const std::string&) {}).Prepare();
    auto conn = PgCluster::Shared().Connect(database_);
    ASSERT_TRUE(conn);
    using format::Exchange;
    if (fileName == Exchange::kNameListFile) {
        const format::StringList list = format::NrbfReader::ReadStringList(bytes);
        for (const auto& name : list.Items()) {
            if (!name) continue;
            // A repeated name keeps its first row: A, B, A in an empty table makes two rows. The
            // update below counts the table, not the list, so it says 2.
            server::PgResult r = conn->Run(
                "INSERT INTO names (name) VALUES ($1) ON CONFLICT (name) DO NOTHING", {{*name}});
            ASSERT_TRUE(r.Ok()) << r.Error();
        }
        server::PgResult r = conn->Run(
            "UPDATE list_state SET names = (SELECT count(*) FROM names), changes = changes + 1");
        ASSERT_TRUE(r.Ok()) << r.Error();
        return;
    }
    ASSERT_TRUE(fileName.starts_with(Exchange::kBuildingPrefix) &&
                fileName.ends_with(Exchange::kSuffix))
        << fileName;
    const std::string name(Exchange::BuildingNameOf(fileName));
    const std::string size = std::to_string(bytes.size());
    server::PgResult r = conn->Run(
        "INSERT INTO buildings (name, bytes, size, stored) VALUES ($1, $2, $3::integer, now())",
        {{name}, {bytes, server::kByteaOid, true}, {size}});
    ASSERT_TRUE(r.Ok()) << r.Error();
}
