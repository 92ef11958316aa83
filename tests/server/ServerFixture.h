#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "HttpClient.h"
#include "ServerProcess.h"
#include "game/storage/NrbfWriter.h"
#include "support/PgCluster.h"
#include "tests/storage/TempFolder.h"

// Where a test's server keeps its files.
enum class StoreKind { Folder, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Folder ? "Folder" : "Postgres");
}
inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return ::testing::PrintToString(info.param);
}

// A real server on a free port with its data folder in a fresh temporary folder,
// or (for a PostgreSQL store) a fresh database of the test program's own cluster.
class ServerFixture : public ::testing::Test {
public:
    static std::string Building(const std::vector<std::string>& records) {
        return topple::NrbfWriter::Write(topple::StringArray(records.begin(), records.end()));
    }

protected:
    void SetUp() override { StartServer(); }

    virtual StoreKind Kind() const { return StoreKind::Folder; }

    // Where the server keeps its files: the data folder, or a database made at first use.
    std::string Where() {
        if (Kind() == StoreKind::Folder) return folder_.Path("data");
        if (database_.empty()) {
            testing_support::PgCluster& cluster = testing_support::PgCluster::Shared();
            if (!cluster.Running()) return "postgresql://no-cluster/" + cluster.Error();
            database_ = cluster.CreateDatabase();
        }
        return testing_support::PgCluster::Shared().Uri(database_);
    }

    void StartServer(std::vector<std::string> extraArgs = {}) {
        server_ = std::make_unique<ServerProcess>(Where(), folder_.Path("server.log"),
                                                  std::move(extraArgs));
        ASSERT_TRUE(server_->Start()) << server_->Log();
    }

    std::string Url(const std::string& path) const { return server_->Url(path); }
    std::string FileUrl(const std::string& encodedName) const {
        return Url("/incoming/buildings/" + encodedName);
    }

    HttpResponse Upload(const std::string& fileName, const std::string& content) const {
        return HttpClient::PostForm(Url("/incoming/upload.php"),
                                    {{"theFile", fileName, "application/macbinary", content}});
    }

    static topple::StringList List(const std::vector<std::string>& names) {
        topple::StringList list;
        for (const std::string& name : names) list.Add(name);
        return list;
    }
    static std::string ListBytes(const std::vector<std::string>& names) {
        return topple::NrbfWriter::Write(List(names));
    }

    std::string DataPath(const std::string& name = "") const {
        return folder_.Path("data") + (name.empty() ? "" : "/" + name);
    }

    // Every stored file with its bytes, under the name it is served at: the files of the data
    // folder, or the rows of the database (the name list as the server writes it).
    std::map<std::string, std::string> Stored() const {
        std::map<std::string, std::string> files;
        if (Kind() == StoreKind::Postgres) {
            auto conn = testing_support::PgCluster::Shared().Connect(database_);
            if (!conn) {
                ADD_FAILURE() << "cannot read the database";
                return files;
            }
            server::PgResult buildings = conn->Run("SELECT name, bytes FROM buildings", {}, true);
            for (int i = 0; i < buildings.Rows(); ++i)
                files["building|" + std::string(buildings.Value(i, 0)) + ".bin"] =
                    buildings.Value(i, 1);
            server::PgResult names = conn->Run("SELECT name FROM names ORDER BY ord");
            topple::StringList list;
            for (int i = 0; i < names.Rows(); ++i) list.Add(std::string(names.Value(i, 0)));
            files["buildingNameList.bin"] = topple::NrbfWriter::Write(list);
            return files;
        }
        for (const auto& entry : std::filesystem::directory_iterator(DataPath())) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;
    std::string database_;
};

// The same tests on every store: TEST_P on a fixture derived from this, and
// INSTANTIATE_TEST_SUITE_P(Stores, Fixture, EveryStore::Kinds(), StoreName).
class EveryStore : public ServerFixture, public ::testing::WithParamInterface<StoreKind> {
public:
    static auto Kinds() { return ::testing::Values(StoreKind::Folder, StoreKind::Postgres); }

protected:
    StoreKind Kind() const override { return GetParam(); }
};
