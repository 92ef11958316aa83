/*
 * Drives an on-screen joystick with scripted fingers and checks its axes, its handle and the
 * callbacks it raises. A subclass logs the state visible inside each callback, so the tests can
 * compare both the order of calls and the values at that moment. The stick is 200 units wide,
 * which makes 100 units from its centre a full deflection at the default range. Finger input takes
 * effect in the next StepFrame, so presses, moves and releases are each followed by one.
 */
#include "UiTest.h"
#include "engine/ui/Joystick.h"

using namespace engine;

namespace {
// Records what the joystick's callbacks see, as a game's joystick subscribing at creation would.
class WatchedJoystick : public Joystick {
public:
    std::vector<std::string> seen;
    void OnCreate() override {
        onDragUpdate.Add([this] { seen.push_back(Describe("drag")); });
        onRelease.Add([this] { seen.push_back(Describe("release")); });
    }

private:
    // Reads the axes and the held flag while the callback runs, so an entry shows what a
    // subscriber would see then, not the state after the frame. Two decimals keep the strings
    // exact to compare.
    std::string Describe(const char* what) const {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.2f %.2f %s", what, Horizontal(), Vertical(),
                      held() ? "held" : "free");
        return text;
    }
};
}  // namespace

class JoystickTest : public UiTest {
protected:
    JoystickTest() {
        Entity& e = widgets::CreateImage(root(), "Joystick", Vec2(-400, -200), Vec2(200, 200));
        handle = widgets::CreateImage(e.transform(), "Handle", Vec2(0.0f), Vec2(60, 60))
                     .GetComponent<RectTransform>();
        // The handle sits over the stick's centre; as a raycast target it would be the widget hit
        // by presses there.
        handle->GetComponent<Image>()->raycastTarget = false;
        stick = &e.AddComponent<WatchedJoystick>();
        stick->handle = handle;
    }
    WatchedJoystick* stick;
    RectTransform* handle;
};

TEST_F(JoystickTest, CallbacksComeInOrderWithThePressAsTheFirstDragUpdate) {
    finger->Press(At(-300, -200));  // the right edge
    app->StepFrame();
    EXPECT_TRUE(stick->held());
    finger->MoveTo(At(-400, -150));  // half up, no threshold to cross
    app->StepFrame();
    // 300 units left is three times the radius. The axis is cut to -1 and the handle stops 100
    // units from the centre.
    finger->MoveTo(At(-400 - 300, -200));  // far left: cut to length 1
    app->StepFrame();
    EXPECT_EQ(handle->anchoredPosition, Vec2(-100.0f, 0.0f));
    finger->Release();
    app->StepFrame();
    // The axes are already zero when the release callback runs, but the stick still counts as
    // held; it becomes free afterwards.
    EXPECT_EQ(stick->seen,
              (std::vector<std::string>{"drag 1.00 0.00 held", "drag 0.00 0.50 held",
                                        "drag -1.00 0.00 held", "release 0.00 0.00 held"}));
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Direction(), Vec2(0.0f));
    EXPECT_EQ(handle->anchoredPosition, Vec2(0.0f));
}

// An axis is the offset divided by 100 times the range, so 25 units at range 0.5 gives 0.5. The
// dead zone tests the length: (0.1, 0.1) is about 0.14 long and falls under 0.2, while 0.3 passes
// unchanged and is not rescaled. In the last case (1.2, 1.6) has length 2 and is halved to (0.6,
// 0.8), which keeps its direction.
TEST_F(JoystickTest, DeadZoneRangeAndAxisOptionsShapeTheAxes) {
    struct Case {
        float deadZone, range;
        Joystick::Axes axes;
        Vec2 offset;  // from the centre, in units
        Vec2 expected;
    } cases[] = {
        {0.0f, 1.0f, Joystick::Axes::Both, {50, 50}, {0.5f, 0.5f}},
        {0.2f, 1.0f, Joystick::Axes::Both, {10, 10}, {0.0f, 0.0f}},
        {0.2f, 1.0f, Joystick::Axes::Both, {30, 0}, {0.3f, 0.0f}},
        {0.0f, 0.5f, Joystick::Axes::Both, {25, 0}, {0.5f, 0.0f}},
        {0.0f, 1.0f, Joystick::Axes::Horizontal, {50, 80}, {0.5f, 0.0f}},
        {0.0f, 1.0f, Joystick::Axes::Vertical, {50, 80}, {0.0f, 0.8f}},
        {0.0f, 0.5f, Joystick::Axes::Both, {60, 80}, {0.6f, 0.8f}},  // cut to length 1
    };
    for (const Case& c : cases) {
        // Set before the press, because the press itself already computes the axes.
        stick->deadZone = c.deadZone;
        stick->handleRange = c.range;
        stick->axes = c.axes;
        finger->Press(At(-400, -200) + c.offset);
        app->StepFrame();
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4) << c.offset.x << "," << c.offset.y;
        finger->Release();
        app->StepFrame();
    }
}

TEST_F(JoystickTest, HidingAHeldJoystickReleasesIt) {
    finger->Press(At(-400, -100));
    app->StepFrame();
    // The release happens inside SetActive, without waiting for a frame.
    stick->entity().SetActive(false);
    EXPECT_FALSE(stick->held());
    ASSERT_EQ(stick->seen.size(), 2u);
    EXPECT_EQ(stick->seen[1], "release 0.00 0.00 held");
    finger->Release();
    app->StepFrame();
    // The finger's own release comes after the stick has let go, so it must not raise a second
    // callback.
    EXPECT_EQ(stick->seen.size(), 2u);
}

// Two fingers: the stick stays with the one that pressed it.
TEST_F(JoystickTest, TheStickFollowsTheFingerThatPressedItAndNoOther) {
    // A second scripted finger on the same input, with pointer id 1; the fixture's finger is
    // pointer 0.
    ScriptedInput second(*app->GetSystem<Input>(), 1);
    finger->Press(At(-400, -200));
    app->StepFrame();
    second.Press(At(-350, -200));  // a second finger on the held stick
    app->StepFrame();
    second.MoveTo(At(-300, -200));
    app->StepFrame();
    // Had the stick followed the second finger, its place 100 units right of the centre would read
    // 1.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f) << "the second finger moved the stick";
    finger->MoveTo(At(-400, -150));
    app->StepFrame();
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.5f);
    second.Release();
    app->StepFrame();
    EXPECT_TRUE(stick->held()) << "the second finger's release let the stick go";
    // Both went down on the stick: neither is a bare finger for the view, through its release.
    EXPECT_TRUE(events().PressedOnWidget(0));
    EXPECT_TRUE(events().PressedOnWidget(1));
    app->StepFrame();
    // The mark outlives the release by that one frame, then goes.
    EXPECT_FALSE(events().PressedOnWidget(1)) << "a finger that is gone";
    finger->Release();
    app->StepFrame();
    EXPECT_FALSE(stick->held());
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
}
