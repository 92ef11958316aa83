// The browser build's page served beside the exchange by the real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServerFixture.h"

namespace {

// The stream is a temporary, so the file is closed and its bytes written out by the end of the
// statement. An existing file is replaced, which the test of changed files relies on.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class StaticFilesTest : public ServerFixture {
protected:
    void SetUp() override {
        page_ = folder_.Path("page");
        std::filesystem::create_directories(page_ + "/sub");
        WriteFile(page_ + "/index.html", "<!doctype html><title>page</title>");
        // Not real gzip data but a marker, so a test can tell from the body which copy was sent.
        WriteFile(page_ + "/index.html.gz", "GZIPPED-INDEX");
        // The length is given because the text begins with a zero byte: without it the string
        // would end there and the file would be empty.
        WriteFile(page_ + "/topple-0123456789ab.wasm", std::string("\0asm\1\0\0\0", 8));
        WriteFile(page_ + "/manifest.webmanifest", "{}");
        WriteFile(page_ + "/sw.js", "self.x = 1;");
        WriteFile(page_ + "/sub/inner.txt", "inside a sub-folder");
        WriteFile(folder_.Path("secret.txt"), "outside the page");
        // The link lies inside the page folder but leads out of it, so checking the path's text
        // alone would not be enough to refuse it.
        std::filesystem::create_symlink(folder_.Path("secret.txt"), page_ + "/link.txt");
        StartServer({"--web", page_});
    }
    std::string page_;
};

TEST_F(StaticFilesTest, EachFileGoesWithItsTypeAndHowLongItMayBeKept) {
    struct Case {
        const char* path;
        const char* type;
        const char* cache;
    } cases[] = {
        {"/", "text/html; charset=utf-8", "no-cache"},
        {"/index.html", "text/html; charset=utf-8", "no-cache"},
        {"/topple-0123456789ab.wasm", "application/wasm", "public, max-age=31536000, immutable"},
        {"/manifest.webmanifest", "application/manifest+json", "no-cache"},
        {"/sw.js", "text/javascript; charset=utf-8", "no-cache"},
    };
    // The file with a hash in its name may be kept for 31536000 s, which is 365 days, since
    // changed content would get another name. The others keep their names, so "no-cache" makes a
    // client ask again before it uses its copy.
    for (const Case& c : cases) {
        HttpResponse r = HttpClient::Get(Url(c.path), {});
        ASSERT_EQ(r.status, 200) << c.path << " " << r.error;
        EXPECT_EQ(r.Header("Content-Type"), c.type) << c.path;
        EXPECT_EQ(r.Header("Cache-Control"), c.cache) << c.path;
        EXPECT_FALSE(r.Header("ETag").empty()) << c.path;
        EXPECT_FALSE(r.Header("Last-Modified").empty()) << c.path;
    }
    EXPECT_EQ(HttpClient::Get(Url("/topple-0123456789ab.wasm"), {}).body,
              std::string("\0asm\1\0\0\0", 8));
}

TEST_F(StaticFilesTest, TheCompressedCopyGoesOnlyToClientsThatTakeGzip) {
    struct Case {
        const char* acceptEncoding;
        bool gzip;
    } cases[] = {
        {nullptr, false},    {"gzip, deflate, br", true}, {"br;q=1.0, gzip;q=0.5", true},
        {"gzip;q=0", false}, {"deflate", false},          {"*", true},
    };
    // A weight of 0 means that gzip is refused, though the word is in the header, so searching for
    // the word would not do. With "br;q=1.0, gzip;q=0.5" gzip is only second choice, but it is
    // accepted and a copy exists. "*" takes in gzip as well.
    for (const Case& c : cases) {
        std::vector<std::string> headers;
        headers.push_back(c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding
                                           : "Accept-Encoding:");
        HttpResponse r = HttpClient::Get(Url("/index.html"), headers);
        const char* label = c.acceptEncoding ? c.acceptEncoding : "(none)";
        ASSERT_EQ(r.status, 200) << label;
        EXPECT_EQ(r.body, c.gzip ? "GZIPPED-INDEX" : "<!doctype html><title>page</title>") << label;
        EXPECT_EQ(r.Header("Content-Encoding"), c.gzip ? "gzip" : "") << label;
        // Expected on the plain answer too, or a shared cache could hand that one to every client
        // whatever it accepts.
        EXPECT_EQ(r.Header("Vary"), "Accept-Encoding") << label;
        EXPECT_EQ(r.Header("Content-Type"), "text/html; charset=utf-8") << label;
    }
    // The two bodies have two tags, so a cache never answers one with the other.
    EXPECT_NE(HttpClient::Get(Url("/"), {"Accept-Encoding: gzip"}).Header("ETag"),
              HttpClient::Get(Url("/"), {"Accept-Encoding:"}).Header("ETag"));
}

TEST_F(StaticFilesTest, AValidatorThatStillMatchesGetsNotModified) {
    HttpResponse first = HttpClient::Get(Url("/sw.js"), {});
    ASSERT_EQ(first.status, 200);
    const std::string tag = first.Header("ETag"), date = first.Header("Last-Modified");

    HttpResponse same = HttpClient::Get(Url("/sw.js"), {"If-None-Match: " + tag});
    EXPECT_EQ(same.status, 304);
    EXPECT_EQ(same.body, "");
    EXPECT_EQ(same.Header("ETag"), tag);
    // The file is no newer than the date it was served with, so this is a match. The date in 1970
    // further down is older than the file and gets the whole file again.
    EXPECT_EQ(HttpClient::Get(Url("/sw.js"), {"If-Modified-Since: " + date}).status, 304);
    EXPECT_EQ(HttpClient::Get(Url("/sw.js"), {"If-None-Match: \"other\""}).status, 200);
    EXPECT_EQ(
        HttpClient::Get(Url("/sw.js"), {"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT"}).status,
        200);

    // A new build of the file: the old tag no longer matches.
    WriteFile(page_ + "/sw.js", "self.x = 2;");
    // The new text is as long as the old one, and a rewrite so soon after could carry the same
    // time stamp. An hour's difference makes the change visible to a tag built from size and time.
    std::filesystem::last_write_time(
        page_ + "/sw.js", std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    HttpResponse changed = HttpClient::Get(Url("/sw.js"), {"If-None-Match: " + tag});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "self.x = 2;");
}

TEST_F(StaticFilesTest, NothingOutsideThePageFolderIsServed) {
    // Beside ways out of the folder, plain or percent-encoded, the list has names that exist
    // inside it: a file in a sub-folder, the sub-folder itself and the compressed copy. These get
    // 404 as well.
    for (const char* path : {
             "/../secret.txt",
             "/%2e%2e/secret.txt",
             "/%2E%2E%2Fsecret.txt",
             "/..%2fsecret.txt",
             "/sub/inner.txt",
             "/sub",
             "/link.txt",
             "//etc/passwd",
             "/%2fetc%2fpasswd",
             "/index.html.gz",
             "/index.html%00.png",
             "/.",
             "/..",
         }) {
        HttpResponse r = HttpClient::Get(Url(path), {});
        EXPECT_EQ(r.status, 404) << path;
        // The two words are from secret.txt and sub/inner.txt, so neither file's text may turn up
        // even in the body of an error.
        EXPECT_EQ(r.body.find("outside"), std::string::npos) << path;
        EXPECT_EQ(r.body.find("inside"), std::string::npos) << path;
    }
}

TEST_F(StaticFilesTest, TheExchangeStillAnswersBesideThePage) {
    const std::string building = Building({"cube", "0 0 0"});
    ASSERT_EQ(Upload("building|Tower.bin", building).status, 200);
    // %7C is the encoded "|", so this asks for the building uploaded just before.
    HttpResponse r = HttpClient::Get(FileUrl("building%7CTower.bin"), {});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, building);
    // Names under /incoming/ are the exchange's, never the page's.
    WriteFile(page_ + "/incoming", "not the exchange");
    // The file just written has the same name as the exchange's folder, and the answer must still
    // be the exchange's 404.
    EXPECT_EQ(HttpClient::Get(Url("/incoming/"), {}).status, 404);
}

}  // namespace
