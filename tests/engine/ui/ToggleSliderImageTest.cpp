/*
 * Drives the toggle, slider and image widgets through their setters and through simulated touches,
 * and checks state, visuals and events together. The toggle and slider fixtures build their
 * entities under the canvas of UiTest and append what onValueChanged passes to changes, so a test
 * can tell a silent change from a reported one. The touch tests move the finger and then step the
 * app, because a touch takes effect in a frame.
 */
#include <cmath>

#include "UiTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

class ToggleTest : public UiTest {
protected:
    ToggleTest() {
        Entity& e = widgets::CreateImage(root(), "Joystick Toggle", Vec2(0.0f), Vec2(60, 60));
        check = widgets::CreateImage(e.transform(), "Checkmark", Vec2(0.0f), Vec2(40, 40))
                    .GetComponent<Image>();
        toggle = &e.AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->onValueChanged.Add([this](bool on) { changes.push_back(on); });
    }
    Toggle* toggle;
    Image* check;
    std::vector<bool> changes;
};

TEST_F(ToggleTest, SettingWithoutNotifyChangesTheStateButRaisesNothing) {
    ASSERT_TRUE(toggle->isOn());
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    // The checkmark follows the state even when no event is raised.
    EXPECT_FALSE(check->enabled());
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_TRUE(changes.empty());

    toggle->SetIsOn(true);  // no change, no event
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOn(false);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(ToggleTest, AClickFlipsItAndReportsTheNewState) {
    Tap(At(0, 0));
    EXPECT_FALSE(toggle->isOn());
    // The canvas centre lies in both the 60 by 60 image and the 40 by 40 checkmark. The first tap
    // has disabled the checkmark, so this one has to work through the outer image.
    Tap(At(0, 0));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    toggle->SetInteractable(false);
    Tap(At(0, 0));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes.size(), 2u);
}

class SliderTest : public UiTest {
protected:
    SliderTest() {
        Entity& e = widgets::CreateImage(root(), "Volume", Vec2(0.0f), Vec2(400, 40));
        Entity& fill = widgets::CreateImage(e.transform(), "Fill", Vec2(0.0f), Vec2(0.0f));
        slider = &e.AddComponent<Slider>();
        slider->fillRect = fill.GetComponent<RectTransform>();
        slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
    }
    Slider* slider;
    std::vector<float> changes;
};

TEST_F(SliderTest, TheValueStaysInItsRangeAndReportsOnlyChanges) {
    struct Case {
        float set, value;
    } cases[] = {{0.25f, 0.25f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.0f);

    slider->SetValueWithoutNotify(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.5f);
    EXPECT_EQ(changes.size(), 3u);

    slider->minValue = 0.0f;
    slider->maxValue = 10.0f;
    slider->wholeNumbers = true;
    // On a range of 0 to 10, 3.4 becomes the whole number 3, which is 3 / 10 = 0.3 of the range.
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
}

TEST_F(SliderTest, PressingAndDraggingAlongTheTrackSetsTheValue) {
    // The track is 400 units wide around the centre, from -200 to 200, so x = -100 gives (-100 +
    // 200) / 400 = 0.25 and x = 100 gives 0.75. The later x = 900 lies past the end and is held at
    // 1.
    finger->Press(At(-100, 0));  // a quarter of the way along
    app->StepFrame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
    finger->MoveTo(At(100, 5));  // no drag threshold for a slider
    app->StepFrame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
    finger->MoveTo(At(900, 0));
    app->StepFrame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    finger->Release();
    app->StepFrame();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes.back(), 1.0f);
}

class ImageTest : public UiTest {};

TEST_F(ImageTest, TheFillAmountIsClampedToAFraction) {
    Image& image =
        *widgets::CreateImage(root(), "Bar", Vec2(0.0f), Vec2(100, 10)).GetComponent<Image>();
    // Infinity is clamped like any number above 1, but NaN has no order and must come out as 0.
    struct Case {
        float set, read;
    } cases[] = {{0.5f, 0.5f}, {-0.2f, 0.0f},    {1.7f, 1.0f},
                 {NAN, 0.0f},  {INFINITY, 1.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.read) << c.set;
    }
}

TEST_F(ImageTest, NativeSizeIsThePicturesSizeAndAMissingPictureIsReported) {
    Entity& e = widgets::CreateImage(root(), "Page Icon", Vec2(0.0f), Vec2(10, 10));
    auto* image = e.GetComponent<Image>();
    auto* r = e.GetComponent<RectTransform>();
    r->anchorMin = Vec2(0.0f);
    r->anchorMax = Vec2(1.0f);
    image->SetNativeSize();
    EXPECT_EQ(r->sizeDelta, Vec2(10, 10));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Page Icon\" has no picture"));

    image->picture = std::make_shared<Picture>("selected", 32, 24);
    image->SetNativeSize();
    // The stretched anchors are brought together, so the size no longer depends on the parent and
    // is exactly the picture's 32 by 24.
    EXPECT_EQ(r->anchorMax, r->anchorMin);
    EXPECT_EQ(r->size(), Vec2(32, 24));
}
