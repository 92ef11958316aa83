// The main menu in the real window: its dialogs as a player opens them.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "engine/ui/RectTransform.h"

namespace tests::window {
namespace {

class MenuWindow : public WindowTest {
protected:
    void OpenMenu() {
        Open();
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Menu"; }, 600));
        Run(10);
    }
    engine::Vec2 Centre(const char* entity) {
        engine::Entity* e = app().Find(entity);
        EXPECT_NE(e, nullptr) << entity;
        return e ? e->GetComponent<engine::RectTransform>()->WorldCenter() : engine::Vec2(0.0f);
    }
};

TEST_F(MenuWindow, HowToPlayShowsAPictureOnEachPage) {
    OpenMenu();
    KeepScreenshot("menu");
    Click(Centre("HowToPlayButton"));
    Run(3);
    for (int page = 0; page < 3; ++page) {
        KeepScreenshot("how-to-play-" + std::to_string(page + 1));
        // The plate is cream; the page's picture is not, around its middle.
        int coloured = 0;
        engine::Vec2 c = Centre("Picture");
        for (float dy = -60.0f; dy <= 60.0f; dy += 10.0f)
            for (float dx = -90.0f; dx <= 90.0f; dx += 10.0f) {
                Rgb p = PixelAtScreenPoint(c + engine::Vec2(dx, dy));
                if (std::abs(p[0] - 250) + std::abs(p[1] - 245) + std::abs(p[2] - 232) > 90)
                    ++coloured;
            }
        EXPECT_GT(coloured, 150) << "page " << page + 1 << " shows no picture";
        if (page < 2) {
            Click(Centre("ArrowNext"));
            Run(3);
        }
    }
}

TEST_F(MenuWindow, TheVolumeSliderShowsItsKnob) {
    OpenMenu();
    Click(Centre("SettingsButton"));
    Run(3);
    KeepScreenshot("settings");
    engine::Vec2 knob = Centre("Handle");
    Rgb c = PixelAtScreenPoint(knob + engine::Vec2(0.0f, -8.0f));
    // Warm gold, unlike the white plate and the grey bar around it.
    EXPECT_TRUE(c[0] > 200 && c[1] > 130 && c[2] < 120) << Describe(c);
}

}  // namespace
}  // namespace tests::window
