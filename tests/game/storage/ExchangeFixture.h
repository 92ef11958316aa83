#pragma once
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "BuildSceneFixture.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "support/Process.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestStore.h"

// A build scene whose server base address is a real topple-server on a free port of 127.0.0.1,
// its data folder in the test's temporary folder, or its store a fresh PostgreSQL database.
class ExchangeFixture : public BuildSceneFixture {
protected:
    virtual StoreKind Kind() const { return StoreKind::Folder; }

    void SetUp() override {
        std::filesystem::create_directories(ServerFolder());
        std::filesystem::create_directories(Device());
    }

    std::filesystem::path ServerFolder() const { return dir.path() / "server"; }
    std::filesystem::path Device() const { return dir.path() / "device"; }

    void StartServer() {
        server =
            std::make_unique<ServerProcess>(Store().Where(), (dir.path() / "server.log").string());
        ASSERT_TRUE(server->Start()) << server->Log();
    }
    std::string Base() const { return server->Url(""); }

    // What the server holds under a stored file name ("" when nothing).
    std::string Stored(const std::string& fileName) const { return Store().File(fileName); }
    std::vector<std::string> StoredNames() const {
        std::vector<std::string> names;
        const format::StringList list =
            format::NrbfReader::ReadStringList(Stored("buildingNameList.bin"));
        for (const auto& n : list.Items()) names.push_back(n.value_or(""));
        return names;
    }
    // Files put on the server before it starts.
    void Seed(const std::string& fileName, const std::string& bytes) const {
        Store().Seed(fileName, bytes);
    }
    TestStore& Store() const {
        if (!store_) store_ = std::make_unique<TestStore>(Kind(), ServerFolder().string());
        return *store_;
    }
    static std::string ListOf(const std::vector<std::string>& names) {
        format::StringList list;
        for (const auto& n : names) list.Add(n);
        return format::NrbfWriter::Write(list);
    }
    static std::string BuildingOf(const std::vector<std::string>& records) {
        return format::NrbfWriter::Write(format::StringArray(records.begin(), records.end()));
    }
    std::string Local(const std::string& fileName) const {
        return tests::support::ReadWholeFile(Device() / fileName);
    }
    void OpenDevice() { Open(Base(), Device()); }

    // The list of a save has been merged and both uploads have answered.
    bool Answered(std::size_t uploads) {
        return StepUntil([&] { return UploadAnswers() >= uploads; });
    }
    static std::size_t UploadAnswers() {
        std::size_t n = 0;
        for (const auto& line : engine::Log::Captured())
            if (line.text.starts_with("stored ") || line.text.starts_with("name list ") ||
                line.text.starts_with("Error during upload: ") ||
                line.text.find("is not uploaded") != std::string::npos)
                ++n;
        return n;
    }

    std::unique_ptr<ServerProcess> server;

private:
    mutable std::unique_ptr<TestStore> store_;
};

// The same tests on every store: TEST_P on a fixture derived from this, and
// INSTANTIATE_TEST_SUITE_P(Stores, Fixture, EveryStoreKind(), StoreName).
class ExchangeOnEveryStore : public ExchangeFixture,
                             public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind Kind() const override { return GetParam(); }
};
