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

    // Each is the kit's button: round ends, so its corner shows the plate, and a darker lip
    // along its bottom; its name starts clear of the left end.
    const engine::Rect row =
        app().Find("Shared0")->GetComponent<engine::RectTransform>()->worldRect();
    auto sum = [](const Rgb& c) { return c[0] + c[1] + c[2]; };
    const Rgb corner = PixelAtScreenPoint({row.x + 1.5f, row.max().y - 1.5f});
    EXPECT_GT(corner[2], 180) << "corner " << Describe(corner);
    const float right = row.max().x - 40.0f;
    const Rgb face = PixelAtScreenPoint({right, row.center().y + 3.0f}),
              lip = PixelAtScreenPoint({right, row.y + 2.5f});
    EXPECT_GT(sum(face), sum(lip) + 60) << Describe(face) << Describe(lip);
    int firstLetter = -1;
    for (int x = int(row.x); x < int(row.center().x) && firstLetter < 0; ++x)
        for (float y = row.y + 3.0f; y < row.max().y - 3.0f; y += 1.0f)
            if (sum(PixelAtScreenPoint({float(x) + 0.5f, y})) < 250) {
                firstLetter = x - int(row.x);
                break;
            }
    EXPECT_GE(firstLetter, 10) << "the name starts at the row's left end";
}

}  // namespace
}  // namespace tests::window
