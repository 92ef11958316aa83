// Widgets, the GUI pass and the platform overlays drawn over the scene.
#include <gtest/gtest.h>

#include <SDL.h>

#include "WindowTest.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"

namespace tests::window {
namespace {

using engine::Vec2;
namespace widgets = engine::widgets;

bool Red(const Rgb& c) {
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}
bool Dark(const Rgb& c) {
    return c[0] + c[1] + c[2] < 3 * 40;
}  // the empty screen's colour

// Widgets on a 1280 × 720 canvas over an empty screen; the scene builder gets the canvas.
class WidgetWindow : public WindowTest {
protected:
    void OpenWith(std::function<void(engine::Transform& canvas)> build) {
        Open([build](engine::App& a) {
            a.AddScene("Widgets", [build](engine::Scene& s) {
                build(widgets::CreateCanvas(s, "Canvas").transform());
            });
        });
        app().LoadScene(0);
        Run(2);
    }
};

struct FillCase {
    const char* name;
    engine::Image::FillMethod method;
    float amount;
    Vec2 inside, outside;  // offsets from the image's centre (400 × 200), y up
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FilledImage : public WidgetWindow, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, ShowsOnlyItsFilledPart) {
    const FillCase& c = GetParam();
    OpenWith([&](engine::Transform& canvas) {
        auto& img = *widgets::CreateImage(canvas, "Fill", Vec2(0.0f), Vec2(400.0f, 200.0f),
                                          engine::Color(1.0f, 0.0f, 0.0f, 1.0f))
                         .GetComponent<engine::Image>();
        img.type = engine::Image::Type::Filled;
        img.fillMethod = c.method;
        img.SetFillAmount(c.amount);
    });
    Vec2 center(640.0f, 360.0f);
    EXPECT_TRUE(Red(PixelAtScreenPoint(center + c.inside)))
        << Describe(PixelAtScreenPoint(center + c.inside));
    EXPECT_TRUE(Dark(PixelAtScreenPoint(center + c.outside)))
        << Describe(PixelAtScreenPoint(center + c.outside));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FilledImage,
    ::testing::Values(
        FillCase{"HorizontalFromTheLeft",
                 engine::Image::FillMethod::Horizontal,
                 0.5f,
                 {-150, 0},
                 {50, 0}},
        FillCase{
            "VerticalFromTheBottom", engine::Image::FillMethod::Vertical, 0.3f, {0, -80}, {0, 0}},
        // A quarter turn clockwise from the bottom covers the lower left.
        FillCase{
            "RadialQuarter", engine::Image::FillMethod::Radial360, 0.25f, {-100, -50}, {100, 50}},
        FillCase{"RadialThreeQuarters",
                 engine::Image::FillMethod::Radial360,
                 0.75f,
                 {100, 50},
                 {100, -50}},
        FillCase{"Full", engine::Image::FillMethod::Horizontal, 1.0f, {190, 90}, {210, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetWindow, OnlyTheOpaqueMiddleOfAPictureAtFullStrengthHidesTheScene) {
    OpenWith([](engine::Transform& canvas) {
        auto button = engine::App::Current().resources().Load<engine::Picture>("button_wide");
        for (auto [name, x, alpha] :
             {std::tuple{"Opaque", -300.0f, 1.0f}, std::tuple{"Faded", 300.0f, 0.5f}}) {
            auto& image = *widgets::CreateImage(canvas, name, Vec2(x, 0.0f), Vec2(400.0f, 150.0f),
                                                engine::Color(1.0f, 1.0f, 1.0f, alpha))
                               .GetComponent<engine::Image>();
            image.picture = button;
        }
    });
    const auto& cover = win_->renderer().widgets().opaqueCover();
    ASSERT_EQ(cover.size(), 1u) << "the faded picture hides nothing";
    const engine::PixelRect& r = cover[0];
    // Within the opaque picture's rectangle (140..540 across, 285..435 up), most of it.
    EXPECT_GE(r.x0, 140);
    EXPECT_LE(r.x1, 540);
    EXPECT_GE(r.y0, 285);
    EXPECT_LE(r.y1, 435);
    EXPECT_GT((r.x1 - r.x0) * (r.y1 - r.y0), 400 * 150 * 4 / 10);
    // What is left under it is wholly drawn over.
    for (Vec2 corner :
         {Vec2(r.x0, r.y0), Vec2(r.x1 - 1, r.y0), Vec2(r.x0, r.y1 - 1), Vec2(r.x1 - 1, r.y1 - 1)})
        EXPECT_FALSE(Dark(PixelAtScreenPoint(corner + Vec2(0.5f)))) << corner.x << ", " << corner.y;
}

// A picture of one colour throughout.
std::shared_ptr<engine::Picture> Plain(const char* name, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return std::make_shared<engine::Picture>(name, 16, 16, std::move(rgba));
}

// A sliced picture keeps its ends' shape however long or short it is drawn: a picture of a red
// left end and a blue right end, 8 pixels each of its 48 by 16, round a green middle.
TEST_F(WidgetWindow, ASlicedPictureKeepsItsEndsAndStretchesItsMiddle) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            rgba.insert(rgba.end(), {uint8_t(x < 8 ? 255 : 0), uint8_t(x >= 8 && x < 40 ? 255 : 0),
                                     uint8_t(x >= 40 ? 255 : 0), 255});
    auto picture = std::make_shared<engine::Picture>("ends", 48, 16, std::move(rgba));
    struct Case {
        const char* name;
        float y, width;
    } cases[] = {{"Long", 200.0f, 600.0f}, {"Short", -200.0f, 30.0f}};
    OpenWith([&](engine::Transform& canvas) {
        for (const Case& c : cases) {
            auto& image = *widgets::CreateImage(canvas, c.name, Vec2(0.0f, c.y),
                                                Vec2(c.width, 40.0f), engine::Color(1.0f))
                               .GetComponent<engine::Image>();
            image.picture = picture;
            image.type = engine::Image::Type::Sliced;
            image.sliceEnds = 8.0f;
        }
    });
    auto colour = [&](float x, float y) {
        const Rgb c = PixelAtScreenPoint({640.0f + x, 360.0f + y});
        return c[0] > 200 && c[1] < 60 && c[2] < 60   ? 'r'
               : c[1] > 200 && c[0] < 60 && c[2] < 60 ? 'g'
               : c[2] > 200 && c[0] < 60 && c[1] < 60 ? 'b'
                                                      : '?';
    };
    // Long: each end 20 wide (8 of 16 pixels, at 40 high), not the 100 that stretching gives.
    EXPECT_EQ(colour(-290.0f, 200.0f), 'r');
    EXPECT_EQ(colour(-260.0f, 200.0f), 'g');
    EXPECT_EQ(colour(0.0f, 200.0f), 'g');
    EXPECT_EQ(colour(260.0f, 200.0f), 'g');
    EXPECT_EQ(colour(290.0f, 200.0f), 'b');
    // Short: narrower than its two ends, it shows them alone, half each.
    EXPECT_EQ(colour(-8.0f, -200.0f), 'r');
    EXPECT_EQ(colour(8.0f, -200.0f), 'b');
}

// The widgets' picture is drawn again when anything they draw changes (a colour, a place, a
// picture), and only then; what it lays over the scene is
// what drawing the layers straight would give.
TEST_F(WidgetWindow, WidgetsAreDrawnAgainOnlyWhenTheyChangeAndBlendAsLayers) {
    engine::Image* plate = nullptr;
    OpenWith([&](engine::Transform& canvas) {
        plate = widgets::CreateImage(canvas, "Plate", Vec2(-300.0f, 0.0f), Vec2(200.0f, 200.0f),
                                     engine::Color(0.0f, 0.0f, 1.0f, 1.0f))
                    .GetComponent<engine::Image>();
        // Half see-through red, half over the plate and half over the empty screen.
        widgets::CreateImage(canvas, "Veil", Vec2(-200.0f, 0.0f), Vec2(200.0f, 100.0f),
                             engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
    });
    Run(2);
    EXPECT_FALSE(stats().uiRedrawn) << "nothing changed, yet the widgets were drawn again";
    auto near = [](const Rgb& c, Rgb want) {
        return std::abs(c[0] - want[0]) <= 2 && std::abs(c[1] - want[1]) <= 2 &&
               std::abs(c[2] - want[2]) <= 2;
    };
    // Over the plate: half red, half blue. Over the empty screen (20, 23, 28): half red.
    const Rgb overPlate = Pixel(390, 360), overScreen = Pixel(490, 360);
    EXPECT_TRUE(near(overPlate, {128, 0, 127})) << Describe(overPlate);
    EXPECT_TRUE(near(overScreen, {138, 11, 14})) << Describe(overScreen);
    EXPECT_TRUE(BlueDominant(Pixel(300, 360)));

    struct Change {
        const char* what;
        std::function<void()> make;
        int x, y;  // a pixel that shows it
        std::function<bool(const Rgb&)> shows;
    };
    const Change changes[] = {
        {"a colour", [&] { plate->color = engine::Color(0.0f, 1.0f, 0.0f, 1.0f); }, 300, 360,
         GreenDominant},
        {"a place", [&] { plate->rectTransform()->anchoredPosition = Vec2(-300.0f, 250.0f); }, 300,
         360, [](const Rgb& c) { return c[0] + c[1] + c[2] < 3 * 40; }},
        {"a picture",
         [&] {
             plate->color = engine::Color(1.0f);
             plate->picture = Plain("Red", 255, 0, 0);
         },
         300, 110, [](const Rgb& c) { return c[0] > 200 && c[1] < 60; }},
    };
    for (const Change& c : changes) {
        c.make();
        Run(1);
        EXPECT_TRUE(stats().uiRedrawn) << c.what;
        EXPECT_TRUE(c.shows(Pixel(c.x, c.y))) << c.what << ": " << Describe(Pixel(c.x, c.y));
        Run(1);
        EXPECT_FALSE(stats().uiRedrawn) << "after " << c.what;
        EXPECT_TRUE(c.shows(Pixel(c.x, c.y))) << c.what << ", a frame later";
    }
    // The veil stood still throughout.
    EXPECT_TRUE(near(Pixel(490, 360), overScreen)) << Describe(Pixel(490, 360));
}

TEST_F(WidgetWindow, ScrollViewContentIsClippedToItsViewport) {
    OpenWith([](engine::Transform& canvas) {
        engine::Entity& viewport =
            widgets::CreatePanel(canvas, "Viewport", Vec2(0.0f), Vec2(200.0f, 200.0f));
        viewport.AddComponent<engine::RectMask>();
        widgets::CreateImage(viewport.transform(), "Content", Vec2(0.0f), Vec2(800.0f, 100.0f),
                             engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    });
    EXPECT_TRUE(Red(Pixel(640, 360)));
    EXPECT_TRUE(Red(Pixel(735, 360)));
    EXPECT_TRUE(Dark(Pixel(760, 360)))
        << "content outside the viewport is drawn: " << Describe(Pixel(760, 360));
    EXPECT_TRUE(Dark(Pixel(400, 360)));
}

TEST_F(WidgetWindow, PicturesAndTextLabelsAreDrawnInTheirRectangles) {
    OpenWith([](engine::Transform& canvas) {
        auto& star =
            *widgets::CreateImage(canvas, "Star", Vec2(-300.0f, 0.0f), Vec2(256.0f, 256.0f))
                 .GetComponent<engine::Image>();
        star.picture = engine::App::Current().resources().Load<engine::Picture>("star_full");
        engine::Entity& label = widgets::CreateText(canvas, "Label", "HIT", Vec2(300.0f, 0.0f),
                                                    Vec2(400.0f, 200.0f), 96);
        auto& t = *label.GetComponent<engine::Text>();
        t.color = engine::Color(1.0f);
        t.alignment = engine::TextAnchor::MiddleLeft;
    });
    // The star's golden middle, and the transparent corner of its picture.
    Rgb middle = Pixel(340, 370);
    EXPECT_TRUE(middle[0] > 200 && middle[1] > 130 && middle[2] < 120) << Describe(middle);
    EXPECT_TRUE(Dark(Pixel(340 - 124, 360 - 124)));
    // White letters in the left part of the label's rectangle only.
    int leftWhite = 0, rightWhite = 0;
    for (int y = 260; y < 460; y += 2)
        for (int x = 740; x < 1140; x += 2) {
            Rgb c = Pixel(x, y);
            if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++(x < 940 ? leftWhite : rightWhite);
        }
    EXPECT_GT(leftWhite, 100);
    EXPECT_EQ(rightWhite, 0);
}

TEST_F(WidgetWindow, APressedButtonLooksPressed) {
    OpenWith([](engine::Transform& canvas) {
        widgets::CreateButton(canvas, "Button", "", Vec2(0.0f), Vec2(300.0f, 120.0f));
    });
    Rgb normal = Pixel(640, 360);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 360;
    win_->HandleEvent(e);
    Run(2);
    Rgb pressed = Pixel(640, 360);
    EXPECT_EQ(normal[0], 255) << Describe(normal);
    EXPECT_LT(pressed[0], 220) << Describe(pressed);
    EXPECT_GT(pressed[0], 150) << Describe(pressed);
}

// A behaviour that draws an immediate-mode button each GUI pass and counts its clicks.
class GuiButtonBehaviour : public engine::Behaviour {
public:
    int clicks = 0;
    void OnGui() override {
        if (engine::Gui::Button(engine::GuiRect{540.0f, 310.0f, 200.0f, 100.0f}, "Go")) ++clicks;
    }
};

TEST_F(WidgetWindow, TheGuiPassIsDrawnAndTakesClicks) {
    GuiButtonBehaviour* gui = nullptr;
    Open([&gui](engine::App& a) {
        a.AddScene("Gui", [&gui](engine::Scene& s) {
            gui = &s.CreateEntity("Gui").AddComponent<GuiButtonBehaviour>();
        });
    });
    app().LoadScene(0);
    Run(2);
    ASSERT_NE(gui, nullptr);
    EXPECT_FALSE(Dark(Pixel(560, 330))) << "the GUI button is not drawn";
    EXPECT_TRUE(Dark(Pixel(500, 330)));
    Click(Vec2(640.0f, 360.0f));
    Run(2);
    EXPECT_EQ(gui->clicks, 1);
}

TEST_F(WidgetWindow, AnOverlayCoversTheGameAndClosesFromItsButton) {
    bool clicked = false;
    OpenWith([&clicked](engine::Transform& canvas) {
        auto& b = *widgets::CreateButton(canvas, "Under", "", Vec2(0.0f), Vec2(1280.0f, 720.0f))
                       .GetComponent<engine::Button>();
        b.onClick.Add([&clicked] { clicked = true; });
    });
    engine::GameServices& services = engine::GameServices::Of(app());
    services.ShowAchievementsUI();
    Run(2);
    ASSERT_TRUE(services.overlay().visible());
    KeepScreenshot("overlay");
    const auto& buttons = win_->renderer().overlays().buttons();
    ASSERT_FALSE(buttons.empty());
    const auto& close = buttons.back();
    EXPECT_EQ(close.label, engine::Overlay::kCloseLabel);
    // The white button under it is hidden by the overlay's dark veil.
    EXPECT_LT(Pixel(20, 20)[0], 60) << Describe(Pixel(20, 20));
    float x = (close.x0 + close.x1) * 0.5f, y = (close.y0 + close.y1) * 0.5f;
    Click(Vec2(x, 720.0f - y));
    Run(2);
    EXPECT_FALSE(services.overlay().visible());
    EXPECT_FALSE(clicked) << "the click went through the overlay to the game";
    EXPECT_EQ(Pixel(20, 20)[0], 255);
}

}  // namespace
}  // namespace tests::window
