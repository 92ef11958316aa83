#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "LocalServer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "support/AppTest.h"

// A fresh app with its data folder in a temp folder, and a local server.
class NetTest : public tests::support::AppTest {
protected:
    // Steps frames until the request is done or `limit` of wall time has passed.
    bool StepUntilDone(const engine::HttpRequest& request,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
            app->StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return request.isDone();
    }

    ~NetTest() override { app.reset(); }  // the app's requests end before the server does

    LocalServer server;
};
