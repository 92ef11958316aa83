/*
 * Checks who still hears from an HTTP request when it ends: a coroutine waiting on it, a done
 * callback, and the behaviour that owns it. Requests go to the fixture's local server, whose /hang
 * route holds a request open while a test cancels it. Answers reach the test through app frames,
 * so frames must be stepped before results are read. Fetch copies the ended request's state into a
 * Waited held by the test, while Downloader plays the owner.
 */
#include <chrono>
#include <string>
#include <thread>

#include "NetTest.h"
#include "engine/net/HttpClient.h"

using namespace engine;

namespace {

// Filled through a raw pointer by Fetch, so it must outlive the routine.
struct Waited {
    bool resumed = false;
    uint64_t frame = 0;
    std::string text;
    std::string error;
};

// The request is taken by value, so the coroutine keeps its own reference to it across the
// suspension.
Routine Fetch(std::shared_ptr<HttpRequest> request, Waited* out) {
    co_await request->Wait();
    out->resumed = true;
    out->frame = App::Current().time().frameCount;
    out->text = request->text();
    out->error = request->error();
}

// Sends one request it owns; the callback and the routine both write into the behaviour, so
// running either after the behaviour is gone would touch freed memory.
struct Downloader : Behaviour {
    std::string url;
    std::shared_ptr<HttpRequest> request;
    int callbacks = 0;
    bool routineResumed = false;
    // Static, so it can still be read once the component is destroyed. Tests share it, so a test
    // that checks it sets it to zero first.
    static inline int callbacksEver = 0;

    // Runs during the first StepFrame after the component is added, so url must be set before that
    // frame.
    void OnFirstFrame() override {
        request = HttpRequest::Get(url);
        request->SetOnDone([this](HttpRequest&) {
            ++callbacks;
            ++callbacksEver;
        });
        // Passing this makes the behaviour the owner: destroying it cancels the request.
        request->Send(this);
        StartRoutine(Wait());
    }
    Routine Wait() {
        co_await request->Wait();
        routineResumed = true;
    }
};

}  // namespace

TEST_F(NetTest, ARoutineWaitingOnARequestResumesInTheFrameItFinishes) {
    server.server.Get("/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Castle,Tower", "text/plain");
    });
    server.Start();

    Waited waited;
    auto request = HttpRequest::Get(server.Url("/list"));
    request->Send();
    app->StartRoutine(Fetch(request, &waited));
    EXPECT_FALSE(waited.resumed);
    ASSERT_TRUE(StepUntilDone(*request));

    EXPECT_TRUE(waited.resumed);
    // StepUntilDone returns right after the frame that finished the request, so equal counts mean
    // the routine woke in that same frame and not one later.
    EXPECT_EQ(waited.frame, app->time().frameCount);
    EXPECT_EQ(waited.text, "Castle,Tower");
    EXPECT_EQ(waited.error, "");
}

TEST_F(NetTest, ARequestWhoseOwnerIsDestroyedIsCancelledWithoutTouchingIt) {
    server.Start();
    Downloader::callbacksEver = 0;
    Entity& e = app->CreateEntity("Downloader");
    auto& d = e.AddComponent<Downloader>();
    d.url = server.Url("/hang");
    app->StepFrame();
    // Taken before Destroy, because d and its member go away with the entity while the request is
    // still inspected.
    std::shared_ptr<HttpRequest> request = d.request;
    ASSERT_TRUE(request && request->isSent());

    app->Destroy(e);
    // The limit of 2 s is far below the 10 s that /hang waits, so the request can end in time
    // through cancellation but not through a late answer.
    ASSERT_TRUE(StepUntilDone(*request, std::chrono::seconds(2)));
    EXPECT_TRUE(request->cancelled());
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(Downloader::callbacksEver, 0);
    EXPECT_TRUE(Log::Contains("cancelled: its owner was destroyed"));
    EXPECT_EQ(HttpClient::Of(*app).runningCount(), 0u);
}

TEST_F(NetTest, AnAnswerThatArrivesAfterTheOwnerIsGoneIsDropped) {
    server.server.Get("/quick", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("quick", "text/plain");
    });
    server.Start();
    Downloader::callbacksEver = 0;
    Entity& e = app->CreateEntity("Downloader");
    e.AddComponent<Downloader>().url = server.Url("/quick");
    app->StepFrame();
    std::shared_ptr<HttpRequest> request = e.GetComponent<Downloader>()->request;

    // Let the transfer end on the worker while no frame runs, then destroy the owner first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    app->Destroy(e);
    app->RunFrames(3);
    EXPECT_TRUE(request->isDone());
    // The transfer was given time to end, but no frame had delivered it, so the owner's
    // destruction still decides the outcome.
    EXPECT_TRUE(request->cancelled());
    EXPECT_EQ(Downloader::callbacksEver, 0);
}

TEST_F(NetTest, AnOwnerThatStaysGetsItsCallbackAndItsRoutineResumes) {
    server.server.Get("/quick", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("quick", "text/plain");
    });
    server.Start();
    auto& d = app->CreateEntity("Downloader").AddComponent<Downloader>();
    d.url = server.Url("/quick");
    app->StepFrame();
    ASSERT_TRUE(StepUntilDone(*d.request));
    EXPECT_EQ(d.callbacks, 1);
    EXPECT_TRUE(d.routineResumed);
    EXPECT_EQ(d.request->text(), "quick");
}

TEST_F(NetTest, AbortFinishesTheRequestAtOnceAndWakesItsWaiters) {
    server.Start();
    int callbacks = 0;
    Waited waited;
    auto request = HttpRequest::Get(server.Url("/hang"));
    request->SetOnDone([&](HttpRequest&) { ++callbacks; });
    request->Send();
    app->StartRoutine(Fetch(request, &waited));
    app->RunFrames(2);

    request->Abort();
    // No frame runs between Abort and this check, so the state must change inside the call itself.
    // The waiting routine is given two more frames before it is checked.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->cancelled());
    app->RunFrames(2);
    EXPECT_TRUE(waited.resumed);
    EXPECT_EQ(waited.error, "cancelled");
    // An aborted request wakes its waiters but does not run the done callback.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(HttpClient::Of(*app).runningCount(), 0u);
}

TEST_F(NetTest, SendingTwiceIsRefusedAndClosingTheAppWithRequestsRunningIsPrompt) {
    server.Start();
    auto request = HttpRequest::Get(server.Url("/hang"));
    request->Send();
    request->Send();
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "already sent"));
    app->RunFrames(2);

    auto start = std::chrono::steady_clock::now();
    app.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Closing the app leaves the request unfinished instead of marking it done. The test's
    // shared_ptr keeps it readable.
    EXPECT_FALSE(request->isDone());
}
