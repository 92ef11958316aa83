#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "format/NrbfWriter.h"
#include "format/StringList.h"
#include "game/core/PublisherSettings.h"
#include "tests/server/ServerProcess.h"

namespace tests::window {

// A real topple-server on 127.0.0.1 that shares these names, and the game's server address
// pointed at it while this lives; the game opened after Start fills its online list from it.
class SharedNames {
public:
    ~SharedNames() {
        ::unsetenv("TOPPLE_SERVER_BASE_ADDRESS");
        game::PublisherSettings::Reload();
    }
    // The server keeps its folder and log in `folder`.
    void Start(const std::filesystem::path& folder, const std::vector<std::string>& names) {
        const std::filesystem::path data = folder / "server";
        std::filesystem::create_directories(data);
        format::StringList list;
        for (const std::string& n : names) list.Add(n);
        std::ofstream(data / "buildingNameList.bin", std::ios::binary)
            << format::NrbfWriter::Write(list);
        server_ = std::make_unique<ServerProcess>(data.string(), (folder / "server.log").string());
        ASSERT_TRUE(server_->Start()) << server_->Log();
        ::setenv("TOPPLE_SERVER_BASE_ADDRESS", server_->Url("").c_str(), 1);
        game::PublisherSettings::Reload();
    }

private:
    std::unique_ptr<ServerProcess> server_;
};

}  // namespace tests::window
