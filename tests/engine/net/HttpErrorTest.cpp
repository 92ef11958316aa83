/*
 * Covers the ways a request can fail: an error status, a refused connection, a timeout and an
 * unsupported scheme. Each test sends a request and steps the app until it is done, then looks at
 * the request's status, error and body. A failure therefore ends the request in the same way as a
 * success does, and what tells them apart is succeeded and the error text. Where a server did
 * answer, its status and body stay readable; where none did, the status is 0.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "NetTest.h"

using engine::HttpRequest;
using engine::Log;
using engine::LogLevel;

namespace {

// A port on 127.0.0.1 that nothing listens on: bound once to learn a free number, then closed.
int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to pick a free one; getsockname then reads back which it chose.
    addr.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    // The port is stored in network byte order, so it is converted before it goes into a URL as
    // text.
    return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(NetTest, ErrorStatusesAreErrorsThatNameTheStatusAndKeepTheBody) {
    server.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("server trouble", "text/plain");
    });
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such building", "text/plain");
    });
    server.server.Get("/teapot", [](const httplib::Request&, httplib::Response& res) {
        res.status = 418;
        res.set_content("", "text/plain");
    });
    // The routes are registered before the server starts and begins to answer.
    server.Start();

    struct Case {
        const char* path;
        long status;
        const char* body;
    };
    for (const Case& c :
         {Case{"/missing", 404, "no such building"}, Case{"/broken", 500, "server trouble"},
          Case{"/teapot", 418, ""}, Case{"/not-a-route", 404, ""}}) {
        SCOPED_TRACE(c.path);
        auto request = HttpRequest::Get(server.Url(c.path));
        request->Send();
        ASSERT_TRUE(StepUntilDone(*request));
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->statusCode(), c.status);
        EXPECT_NE(request->error().find(std::to_string(c.status)), std::string::npos)
            << request->error();
        // An empty body in the table means it is not compared, because the server may supply its
        // own text for an unknown route.
        if (*c.body) {
            EXPECT_EQ(request->text(), c.body);
        }
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, server.Url(c.path)));
    }
}

TEST_F(NetTest, ARefusedConnectionIsAnErrorWithoutStatus) {
    auto request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x");
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_FALSE(request->succeeded());
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(request->statusCode(), 0);
    EXPECT_TRUE(request->bytes().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "failed"));
}

TEST_F(NetTest, AServerThatNeverAnswersEndsInATimeoutFromTheSettings) {
    server.Start();
    // Set before the request is sent, so that it applies to this one.
    app->settings().SetFloat("http.timeoutSeconds", 0.4f);

    auto start = std::chrono::steady_clock::now();
    auto request = HttpRequest::Get(server.Url("/hang"));
    request->Send();
    // The 3 seconds limit the stepping and lie well above the 0.4 second timeout, so a request
    // that ignored the setting would fail here.
    ASSERT_TRUE(StepUntilDone(*request, std::chrono::seconds(3)));
    auto took = std::chrono::steady_clock::now() - start;

    EXPECT_FALSE(request->succeeded());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    // The lower bound shows that the request really waited and did not fail at once; it leaves 50
    // ms below the setting for timer slack.
    EXPECT_GE(took, std::chrono::milliseconds(350));
}

TEST_F(NetTest, AddressesOfOtherSchemesAreRefused) {
    // Text without a scheme and an empty address are refused in the same way, through the
    // request's error once it is done.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "not an address", ""}) {
        SCOPED_TRACE(url);
        auto request = HttpRequest::Get(url);
        request->Send();
        ASSERT_TRUE(StepUntilDone(*request));
        EXPECT_FALSE(request->succeeded());
        EXPECT_FALSE(request->error().empty());
    }
}
