#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "HttpClient.h"
#include "ServerProcess.h"
#include "TestStore.h"
#include "format/NrbfWriter.h"
#include "tests/format/TempFolder.h"

// A real server on a free port with its data folder in a fresh temporary folder,
// or (for a PostgreSQL store) a fresh database of the test program's own cluster.
class ServerFixture : public ::testing::Test {
public:
    static std::string Building(const std::vector<std::string>& records) {
        return format::NrbfWriter::Write(format::StringArray(records.begin(), records.end()));
    }

protected:
    void SetUp() override { StartServer(); }

    virtual StoreKind Kind() const { return StoreKind::Folder; }

    // Tests of other things upload more often than a player could; the tests of the rate
    // limit set their own (a later argument wins).
    void StartServer(std::vector<std::string> extraArgs = {}) {
        extraArgs.insert(extraArgs.begin(), {"--max-uploads-per-minute", "1000000"});
        server_ = std::make_unique<ServerProcess>(Store().Where(), folder_.Path("server.log"),
                                                  std::move(extraArgs));
        ASSERT_TRUE(server_->Start()) << server_->Log();
    }

    std::string Url(const std::string& path) const { return server_->Url(path); }
    std::string FileUrl(const std::string& encodedName) const {
        return Url("/incoming/buildings/" + encodedName);
    }

    HttpResponse Upload(const std::string& fileName, const std::string& content) const {
        return UploadTo(*server_, fileName, content);
    }
    // An upload as the game sends it, to any server.
    static HttpResponse UploadTo(const ServerProcess& server, const std::string& fileName,
                                 const std::string& content) {
        return HttpClient::PostForm(server.Url("/incoming/upload.php"),
                                    {{"theFile", fileName, "application/macbinary", content}});
    }

    static format::StringList List(const std::vector<std::string>& names) {
        format::StringList list;
        for (const std::string& name : names) list.Add(name);
        return list;
    }
    static std::string ListBytes(const std::vector<std::string>& names) {
        return format::NrbfWriter::Write(List(names));
    }

    std::string DataPath(const std::string& name = "") const {
        return folder_.Path("data") + (name.empty() ? "" : "/" + name);
    }

    // Every stored file with its bytes, under the name it is served at.
    std::map<std::string, std::string> Stored() const { return Store().Files(); }

    TestStore& Store() const {
        if (!store_) store_ = std::make_unique<TestStore>(Kind(), DataPath());
        return *store_;
    }

    TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;

private:
    mutable std::unique_ptr<TestStore> store_;
};

// The same tests on every store: TEST_P on a fixture derived from this, and
// INSTANTIATE_TEST_SUITE_P(Stores, Fixture, EveryStoreKind(), StoreName).
class EveryStore : public ServerFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind Kind() const override { return GetParam(); }
};
