// A save's outcome in the real window: "Saved" at once, then "Shared" from a real topple-server
// on 127.0.0.1, or "Not shared" and why when nothing answers, under the Save button.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/ui/Text.h"
#include "game/core/PublisherSettings.h"
#include "tests/server/ServerProcess.h"

namespace tests::window {
namespace {

class SaveResultWindow : public WindowTest {
protected:
    void TearDown() override {
        WindowTest::TearDown();
        ::unsetenv("TOPPLE_SERVER_BASE_ADDRESS");
        game::PublisherSettings::Reload();
    }
    struct Case {
        int width, height;
        std::string base;
        std::string outcome, screenshot;
    };
    void SaveAndSee(const Case& c);
    std::string Shown() {
        engine::Entity* box = app().Find("SaveResult");
        return box ? box->GetComponentInChildren<engine::Text>()->text : "";
    }
};

void SaveResultWindow::SaveAndSee(const Case& c) {
    SCOPED_TRACE(c.screenshot);
    ::setenv("TOPPLE_SERVER_BASE_ADDRESS", c.base.c_str(), 1);
    game::PublisherSettings::Reload();
    Open({}, c.width, c.height);
    app().AddSystem<game::app::LevelRequest>(std::string("Build Scene"));
    app().LoadScene(0);
    ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Build Scene"; }, 900));
    Run(5);
    Click(CenterOf("InstructionCloseButton"));
    Run(2);
    for (const char* element : {"CubeButton", "TriangleButton"}) {
        Click(CenterOf(element));
        Run(2);
    }
    Click(CenterOf("Place"));
    Run(2);
    Click(CenterOf("OpenSaveButton"));
    Run(2);
    Click(CenterOf("BuildingSaveName"));
    Run(2);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "Tower");
    SDL_PushEvent(&e);
    Run(2);
    Click(CenterOf("SaveButton"));
    Run(1);
    ASSERT_NE(app().Find("SaveResult"), nullptr);
    // A refused connection may end the exchange within the frame of the save.
    if (Shown() != c.outcome) {
        EXPECT_EQ(Shown(), "Saved");
    }
    ASSERT_TRUE(RunUntil([&] { return Shown() != "Saved"; }, 1200)) << Shown();
    EXPECT_EQ(Shown(), c.outcome);
    Run(3);
    KeepScreenshot(c.screenshot);

    // Under the Save button, inside the screen, drawn as its dark box with light letters.
    const engine::Vec2 at = CenterOf("SaveResult"), save = CenterOf("OpenSaveButton");
    EXPECT_LT(at.y, save.y);
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, static_cast<float>(c.width));
    // The box darkens the grass under it; the grass shows 40 pixels lower.
    int light = 0, darkened = 0;
    for (float dx = -200.0f; dx <= 200.0f; dx += 2.0f) {
        const Rgb p = PixelAtScreenPoint(at + engine::Vec2(dx, 0.0f));
        const Rgb below = PixelAtScreenPoint(at + engine::Vec2(dx, -40.0f));
        if (p[0] + p[1] + p[2] > 600) ++light;
        if (p[0] + p[1] + p[2] + 120 < below[0] + below[1] + below[2]) ++darkened;
    }
    EXPECT_GT(light, 5) << "no letters";
    EXPECT_GT(darkened, 100) << "no box";
}

TEST_F(SaveResultWindow, SharedShowsUnderTheSaveButton) {
    const std::filesystem::path serverData = data_.path() / "server";
    std::filesystem::create_directories(serverData);
    ServerProcess server(serverData.string(), (data_.path() / "server.log").string());
    ASSERT_TRUE(server.Start()) << server.Log();
    SaveAndSee({1280, 720, server.Url(""), "Shared", "save-result"});
}

TEST_F(SaveResultWindow, NotSharedShowsWhyOnAWidePhone) {
    // Nothing listens on the discard port.
    SaveAndSee({2400, 1080, "http://127.0.0.1:9", "Not shared: the server could not be reached",
                "save-result-2400x1080"});

    // Nor does the online list pass the local names off as shared: it says why it is empty.
    Click(CenterOf("OnlineButton"));
    ASSERT_TRUE(RunUntil([&] { return app().Find("OnlineListMessage") != nullptr; }, 1200));
    Run(3);
    KeepScreenshot("online-list-unreachable");
    EXPECT_EQ(app().Find("OnlineListMessage")->GetComponent<engine::Text>()->text,
              "Could not reach the server");
    EXPECT_EQ(app().Find("Shared0"), nullptr);
    int letters = 0;
    for (float dx = -150.0f; dx <= 150.0f; dx += 1.0f) {
        const Rgb p = PixelAtScreenPoint(CenterOf("OnlineListMessage") + engine::Vec2(dx, 0.0f));
        if (p[0] + p[1] + p[2] < 250) ++letters;
    }
    EXPECT_GT(letters, 5) << "the message is not drawn";
}

}  // namespace
}  // namespace tests::window
