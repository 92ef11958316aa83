/*
 * Reads local files through HttpRequest and checks which ones it may reach. The app's data folder
 * is the boundary: files inside it are delivered byte for byte, while addresses that lead out of
 * it, by whatever spelling, end in an error without a body. Requests are sent and stepped just
 * like those to a server. The last test starts a server, to show that a redirect cannot lead to a
 * local file.
 */
#include <fstream>
#include <string>

#include "NetTest.h"

using engine::HttpRequest;

namespace {

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string FileUrl(const std::filesystem::path& p) {
    return "file://" + p.string();
}

}  // namespace

TEST_F(NetTest, ALocalFileInTheDataFolderIsReadThroughAFileAddress) {
    // The explicit length is needed because the first byte is NUL; without it the string would end
    // up empty.
    const std::string bytes("\x00\x01name\xff\r\n", 9);
    auto folder = app->services().dataFolder();
    WriteFile(folder / "buildingNameList.bin", bytes);
    // A decoy whose name holds the literal escape. If the address were not decoded, this file
    // would be read and the body would be "spaced".
    WriteFile(folder / "My%20House.bin", "spaced");

    auto request =
        HttpRequest::Get("file:///" + folder.string().substr(1) + "/buildingNameList.bin");
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), bytes);

    // %-escapes in the address are decoded, so the file on disk has the decoded name.
    WriteFile(folder / "My House.bin", "with a space");
    auto spaced = HttpRequest::Get(FileUrl(folder / "My%20House.bin"));
    spaced->Send();
    ASSERT_TRUE(StepUntilDone(*spaced));
    EXPECT_EQ(spaced->text(), "with a space");
}

TEST_F(NetTest, AMissingLocalFileIsAnError) {
    auto request = HttpRequest::Get(FileUrl(app->services().dataFolder() / "absent.bin"));
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_FALSE(request->succeeded());
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(request->bytes().empty());
}

TEST_F(NetTest, FilesOutsideTheDataFolderAreNotRead) {
    tests::support::TempDir elsewhere;
    WriteFile(elsewhere.path() / "secret.txt", "secret");
    auto folder = app->services().dataFolder();
    // A path that climbs out of the data folder with ".." to reach the other temporary folder.
    auto rel = std::filesystem::relative(elsewhere.path() / "secret.txt", folder).string();

    // Four ways to the same file: directly, by climbing out with "..", by climbing with the dots
    // escaped, and under a foreign host name.
    for (const std::string& url :
         {FileUrl(elsewhere.path() / "secret.txt"), FileUrl(folder) + "/" + rel,
          FileUrl(folder) + "/%2e%2e/" + elsewhere.path().filename().string() + "/secret.txt",
          std::string("file://otherhost") + (elsewhere.path() / "secret.txt").string()}) {
        SCOPED_TRACE(url);
        auto request = HttpRequest::Get(url);
        request->Send();
        ASSERT_TRUE(StepUntilDone(*request));
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->text(), "");
    }
}

TEST_F(NetTest, ARedirectFromAServerNeverReachesALocalFile) {
    // The file lies inside the data folder, where a direct file address would be allowed. The
    // refusal can thus come only from the address having arrived by redirect.
    auto secret = app->services().dataFolder() / "settings-copy.txt";
    WriteFile(secret, "local only");
    server.server.Get("/sneaky", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(FileUrl(secret));
    });
    server.Start();

    auto request = HttpRequest::Get(server.Url("/sneaky"));
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->text().find("local only"), std::string::npos);
}
