/*
 * Follows successful GET requests from a local test server back to the caller. A request is sent,
 * the app is stepped until it is done, and the body and status are then read from the request
 * object. Results appear at a frame boundary and on the main thread, so a test that does not step
 * frames never sees one finish. Further tests cover the callback, many requests in flight together
 * and redirects.
 */
#include <string>
#include <thread>
#include <vector>

#include "NetTest.h"
#include "engine/net/HttpClient.h"

using engine::HttpRequest;

namespace {

// Every byte value, NUL and high bytes included, so that nothing is cut at a zero or re-encoded.
std::string AllBytes() {
    std::string s;
    // Forty rounds of 256 values make 10240 bytes.
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace

TEST_F(NetTest, GetDeliversTheBodyByteForByte) {
    const std::string body = AllBytes();
    server.server.Get("/bytes", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    server.Start();

    auto request = HttpRequest::Get(server.Url("/bytes"));
    request->Send();
    EXPECT_FALSE(request->isDone()) << "results arrive only at a frame boundary";
    ASSERT_TRUE(StepUntilDone(*request));

    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->statusCode(), 200);
    // Compared first and as an assertion, so a shortened body fails on its size before the
    // contents are printed.
    ASSERT_EQ(request->bytes().size(), body.size());
    EXPECT_EQ(request->text(), body);
    EXPECT_EQ(std::string(request->bytes().begin(), request->bytes().end()), body);
}

TEST_F(NetTest, FinishedRequestsAreFilledInOnTheMainThreadAndCallTheirCallback) {
    server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    server.Start();

    // The test body steps the frames itself, so its own thread is the one on which the callback
    // must run.
    const auto mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    std::string seen;
    int calls = 0;
    auto request = HttpRequest::Get(server.Url("/hello"));
    request->SetOnDone([&](HttpRequest& r) {
        calledOn = std::this_thread::get_id();
        seen = r.text();
        ++calls;
    });
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    // More frames after completion would reveal a callback that fires a second time.
    app->RunFrames(3);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(seen, "hello");
}

TEST_F(NetTest, ManyRequestsAtOnceAllFinishWithTheirOwnBodies) {
    // The digits in the path come back in the body, so an answer handed to the wrong request can
    // be recognised.
    server.server.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("n=" + std::string(req.matches[1]), "text/plain");
    });
    server.Start();

    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 24; ++i) {
        requests.push_back(HttpRequest::Get(server.Url("/echo/" + std::to_string(i))));
        // All 24 are sent before any is waited for, so they are under way together.
        requests.back()->Send();
    }
    for (auto& r : requests) ASSERT_TRUE(StepUntilDone(*r));
    for (int i = 0; i < 24; ++i) {
        EXPECT_TRUE(requests[i]->succeeded()) << requests[i]->error();
        EXPECT_EQ(requests[i]->text(), "n=" + std::to_string(i));
    }
    // Finished requests must also leave the client's count of running ones, not just report that
    // they are done.
    EXPECT_EQ(engine::HttpClient::Of(*app).runningCount(), 0u);
}

TEST_F(NetTest, ARedirectToAnotherPageIsFollowed) {
    // The redirect gives a path without a host, so it has to be resolved against the address of
    // the first request.
    server.server.Get(
        "/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    server.server.Get("/new", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("moved here", "text/plain");
    });
    server.Start();

    auto request = HttpRequest::Get(server.Url("/old"));
    request->Send();
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), "moved here");
}
