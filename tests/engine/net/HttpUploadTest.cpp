/*
 * Checks that a file posted as a multipart form reaches the server byte for byte, and that the
 * reply comes back as text. The route handler runs on the server's side and records what it parsed
 * in a SeenUpload, guarded by a mutex. The test steps frames until the request is done, then takes
 * the same mutex to compare the record with what it sent.
 */
#include <mutex>
#include <string>

#include "NetTest.h"

using engine::FormFile;
using engine::HttpRequest;

namespace {

// Written by the route handler and read by the test body, so both hold the test's mutex while
// using it.
struct SeenUpload {
    size_t parts = 0;
    std::string field, fileName, contentType, content, method;
};

}  // namespace

TEST_F(NetTest, MultipartPostArrivesIntactAndTheAnswerIsReadAsText) {
    std::mutex m;
    SeenUpload seen;
    server.server.Post("/incoming/upload.php",
                       [&](const httplib::Request& req, httplib::Response& res) {
                           std::lock_guard lock(m);
                           seen.parts = req.files.size();
                           seen.method = req.method;
                           if (!req.files.empty()) {
                               // Looks at the first part alone; the separate check on parts proves
                               // that there is no other.
                               const auto& [name, file] = *req.files.begin();
                               seen.field = name;
                               seen.fileName = file.filename;
                               seen.contentType = file.content_type;
                               seen.content = file.content;
                           }
                           // Echoing the parsed name lets the reply prove both directions: the
                           // name arrived and the answer text was read.
                           res.set_content("stored " + seen.fileName, "text/plain");
                       });
    server.Start();

    // Bytes that a careless encoder would damage: NUL, CR LF, and a line that looks like a
    // multipart boundary.
    static const char tricky[] = "\x00\x01\xff\r\n--boundary\r\nContent-Type: x\r\n\r\n\x00";
    // The length is passed because the data starts with NUL, and a plain C string conversion would
    // give an empty string. Subtracting 1 drops the literal's terminator, leaving 37 bytes, or
    // 3037 after the padding below.
    std::string payload(tricky, sizeof tricky - 1);
    payload += std::string(3000, '\x7f');
    FormFile file{"theFile", "building|My House.bin", "application/macbinary",
                  std::vector<uint8_t>(payload.begin(), payload.end())};

    auto request = HttpRequest::PostForm(server.Url("/incoming/upload.php"), file);
    EXPECT_TRUE(request->isPost());
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));

    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), "stored building|My House.bin");
    std::lock_guard lock(m);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.parts, 1u);
    EXPECT_EQ(seen.field, "theFile");
    EXPECT_EQ(seen.fileName, "building|My House.bin");
    EXPECT_EQ(seen.contentType, "application/macbinary");
    EXPECT_EQ(seen.content, payload);
}

TEST_F(NetTest, AnEmptyFileIsUploadedAsAnEmptyPart) {
    std::mutex m;
    SeenUpload seen;
    server.server.Post("/up", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        seen.parts = req.files.size();
        if (!req.files.empty()) seen.content = req.files.begin()->second.content;
        res.set_content("ok", "text/plain");
    });
    server.Start();

    auto request = HttpRequest::PostForm(server.Url("/up"),
                                         {"theFile", "empty.bin", "application/macbinary", {}});
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_TRUE(request->succeeded()) << request->error();
    std::lock_guard lock(m);
    // The part count is what tells an empty part from a missing one, since content would be empty
    // in both cases.
    EXPECT_EQ(seen.parts, 1u);
    EXPECT_EQ(seen.content, "");
}
