// The Build Scene's list of shared buildings in the real window, filled from a real
// topple-server on 127.0.0.1.
#include <gtest/gtest.h>

#include "SharedNames.h"
#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/ui/RectTransform.h"

namespace tests::window {
namespace {

class OnlineListWindow : public WindowTest {
protected:
    SharedNames shared_;  // outlives the window
};

TEST_F(OnlineListWindow, ShowsOneButtonPerSharedName) {
    shared_.Start(data_.path(),
                  {"My House", "Tower", "Castle on the hill", "Bridge", "Lighthouse"});
    if (HasFatalFailure()) return;
    Open();
    app().AddSystem<game::app::LevelRequest>(std::string("Build Scene"));
    app().LoadScene(0);
    ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Build Scene"; }, 900));
    Run(5);
    Click(CenterOf("InstructionCloseButton"));
    Run(2);
    // The names come as soon as the server answers; the loading picture turns until then.
    Click(CenterOf("OnlineButton"));
    ASSERT_TRUE(RunUntil([&] { return app().Find("Shared4") != nullptr; }, 1200));
    ASSERT_TRUE(RunUntil([&] { return app().Find("BuildingListLoading") == nullptr; }, 60));
    Run(3);
    KeepScreenshot("online-list");

    // Each name is a button drawn in its place, the first at the top of the list.
    const engine::Vec2 first = CenterOf("Shared0"), last = CenterOf("Shared4");
    EXPECT_GT(first.y, last.y);
    for (const char* button : {"Shared0", "Shared4"}) {
        const Rgb c = PixelAtScreenPoint(CenterOf(button) + engine::Vec2(90.0f, 0.0f));
        EXPECT_TRUE(c[0] > 180 && c[1] > 140 && c[2] < 140) << button << ": " << Describe(c);
    }
    // Between two buttons the plate shows through.
    const Rgb gap = PixelAtScreenPoint(first + engine::Vec2(90.0f, -17.5f));
    EXPECT_GT(gap[2], 180) << Describe(gap);
}

}  // namespace
}  // namespace tests::window
