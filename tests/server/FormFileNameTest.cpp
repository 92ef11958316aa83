// The file name of an upload as browsers and HTTP libraries write it: a '"', CR or LF in the
// name arrives as %22, %0D or %0A, and the server stores the name the client meant.
#include "ServerFixture.h"
#include "server/MultipartForm.h"

namespace {

TEST(FormFileName, TheEscapesOfAQuotedFileNameAreDecodedAndNothingElse) {
    struct Case {
        std::string sent, meant;
    };
    const Case cases[] = {
        {"building|say %22hi%22.bin", "building|say \"hi\".bin"},
        {"building|a%0D%0Ab.bin", "building|a\r\nb.bin"},
        {"building|a%0d%0ab.bin", "building|a\r\nb.bin"},
        // Other escapes are the name's own letters: a "%20" stays.
        {"building|My%20House.bin", "building|My%20House.bin"},
        {"building|100%.bin", "building|100%.bin"},
        {"building|50%2.bin", "building|50%2.bin"},
        {"building|end%22", "building|end\""},
        {"building|end%2", "building|end%2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        const std::string body =
            HttpClient::MultipartBody("XyZ", {{"theFile", c.sent, "application/macbinary", "x"}});
        std::string error;
        const auto parts = server::MultipartForm::Parse("XyZ", body, error);
        ASSERT_TRUE(parts) << error;
        ASSERT_EQ(parts->size(), 1u);
        EXPECT_EQ((*parts)[0].fileName, c.meant);
        EXPECT_EQ((*parts)[0].content, "x");
    }
}

class FormFileNameUpload : public EveryStore {};

TEST_P(FormFileNameUpload, ANameWithQuotesIsStoredAsMeantAndALineBreakIsRefused) {
    const std::string building = Building({"say \"hi\"|element0|1|2|3|1|1|1|1 (Instance)|P"});
    // libcurl writes the quotes as %22, as browsers do.
    const HttpResponse sent = Upload("building|say \"hi\".bin", building);
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(HttpClient::Get(FileUrl("building%7Csay%20%22hi%22.bin")).body, building);
    EXPECT_EQ(Stored().count("building|say %22hi%22.bin"), 0u);

    const HttpResponse broken = HttpClient::PostRaw(
        Url("/incoming/upload.php"), "multipart/form-data; boundary=XyZ",
        HttpClient::MultipartBody("XyZ", {{"theFile", "building|two%0D%0Alines.bin",
                                           "application/macbinary", building}}));
    EXPECT_EQ(broken.status, 400);
    EXPECT_NE(broken.body.find("control characters"), std::string::npos) << broken.body;
}

INSTANTIATE_TEST_SUITE_P(Stores, FormFileNameUpload, EveryStoreKind(), StoreName);

}  // namespace
