#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

// Where a test's server keeps its files.
enum class StoreKind { Folder, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Folder ? "Folder" : "Postgres");
}
inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return ::testing::PrintToString(info.param);
}
inline auto EveryStoreKind() {
    return ::testing::Values(StoreKind::Folder, StoreKind::Postgres);
}

// The store of a test's server: a data folder, or a fresh database of the test program's own
// PostgreSQL cluster (made at first use). Tests read and seed it directly, under the file names
// the server serves.
class TestStore {
public:
    TestStore(StoreKind kind, std::string folder) : kind_(kind), folder_(std::move(folder)) {}

    StoreKind Kind() const { return kind_; }
    // What the server is given: the folder, or the database's postgresql:// address.
    std::string Where();

    // Every stored file with its bytes (the name list as the server writes it).
    std::map<std::string, std::string> Files() const;
    // One stored file's bytes; empty when none.
    std::string File(const std::string& fileName) const;
    // Puts a file in the store as it stands, unchecked, as if stored long ago: a name list's
    // names may be ones no upload could add.
    void Seed(const std::string& fileName, const std::string& bytes);

private:
    StoreKind kind_;
    std::string folder_;
    std::string database_;
};
