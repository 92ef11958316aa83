#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "HttpClient.h"
#include "ServerProcess.h"
#include "game/storage/NrbfWriter.h"
#include "tests/storage/TempFolder.h"

// A real server on a free port with its data folder in a fresh temporary folder.
class ServerFixture : public ::testing::Test {
public:
    static std::string Building(const std::vector<std::string>& records) {
        return topple::NrbfWriter::Write(topple::StringArray(records.begin(), records.end()));
    }

protected:
    void SetUp() override { StartServer(); }

    // Tests of other things upload more often than a player could; the tests of the rate
    // limit set their own (a later argument wins).
    void StartServer(std::vector<std::string> extraArgs = {}) {
        extraArgs.insert(extraArgs.begin(), {"--max-uploads-per-minute", "1000000"});
        server_ = std::make_unique<ServerProcess>(folder_.Path("data"), folder_.Path("server.log"),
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

    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> Stored() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(DataPath())) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;
};
