/*
 * Drives buttons through scripted fingers and mouse events and checks when a press becomes a
 * click. Input is queued by Press, MoveTo and Release and takes effect when the app steps a frame,
 * so the place of each StepFrame decides which events are handled together. The fixture's button
 * adds to a counter that the tests compare after each gesture. Further tests cover several
 * pointers at once, buttons hidden or destroyed while held, listeners, derived buttons and a
 * scroll view that takes over the press.
 */
#include "UiTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {
// A button that reports its press and release, extending the button's own steps.
class ReportingButton : public Button {
public:
    std::vector<std::string> steps;
    // The base step runs first, so pressed() already shows its result when the text is recorded.
    // Without that call the button would not take the press at all.
    void OnPointerDown(PointerEventData& e) override {
        Button::OnPointerDown(e);
        steps.push_back(pressed() ? "down after pressed look" : "down without pressed look");
    }
    void OnPointerUp(PointerEventData& e) override {
        Button::OnPointerUp(e);
        steps.push_back(pressed() ? "up while pressed" : "up after release look");
    }
};
}  // namespace

class ButtonTest : public UiTest {
protected:
    ButtonTest() {
        // Made before the button and filling the screen, the backdrop is what a pointer finds
        // wherever no button is in the way, as the test that destroys the button relies on.
        widgets::CreateImage(root(), "Backdrop", Vec2(0.0f), Vec2(1280, 720));
        Entity& e = widgets::CreateButton(root(), "Play", "Play", Vec2(0.0f), Vec2(200, 80));
        button = e.GetComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
    }
    Button* button;
    int clicks = 0;
};

TEST_F(ButtonTest, AClickIsAPressReleasedOverTheSameButton) {
    struct Case {
        const char* what;
        Vec2 press, release;
        int clicks;
    } cases[] = {
        {"inside, released inside", At(0, 0), At(5, 5), 1},
        {"on the label, which lets the pointer through", At(0, 0), At(0, 0), 1},
        {"inside, released outside", At(0, 0), At(300, 0), 0},
        {"outside, released inside", At(300, 0), At(0, 0), 0},
    };
    // The counter starts again for each case, and press and release fall in separate frames. The
    // button is 200 wide, so a point 300 from its middle is outside.
    for (const Case& c : cases) {
        clicks = 0;
        finger->Press(c.press);
        app->StepFrame();
        finger->Release(c.release);
        app->StepFrame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_FALSE(button->pressed()) << c.what;
    }
}

TEST_F(ButtonTest, ATapWithinOneFrameStillClicks) {
    finger->Press(At(0, 0));
    finger->Release(At(0, 0));
    // Both events wait in the queue for this one frame, so the press and the release have to be
    // handled in order rather than only the state left at the end.
    app->StepFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, FingersAndTheMouseEachClickTheButtonTheyPressedWhateverTheOthersDo) {
    Entity& other = widgets::CreateButton(root(), "Other", "Other", Vec2(400, 0), Vec2(200, 80));
    int otherClicks = 0;
    other.GetComponent<Button>()->onClick.Add([&] { ++otherClicks; });
    ScriptedInput second(*app->GetSystem<Input>(), 7);
    Input& input = *app->GetSystem<Input>();
    // Three taps at once, each its own: the first finger, a second, and the mouse.
    finger->Press(At(0, 0));
    second.Press(At(400, 0));
    // The mouse lands on the button the second finger pressed in the same frame. A button belongs
    // to the pointer that pressed it first, so three taps on two buttons give two clicks.
    input.Push({.type = InputEvent::Type::PointerDown, .position = At(410, 0)});
    app->StepFrame();
    finger->Release(At(0, 0));
    second.Release(At(400, 0));
    input.Push({.type = InputEvent::Type::PointerUp, .position = At(410, 0)});
    app->StepFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 1) << "the mouse found the button held by the second finger";
    // A finger that went down on one button and comes up on the other clicks neither, while a
    // finger held meanwhile on the other is still its own press.
    second.Press(At(400, 0));
    finger->Press(At(0, 0));
    app->StepFrame();
    finger->MoveTo(At(400, 0));
    // The first finger lifts over a button it never pressed. The second finger still holds that
    // button, and this release must not end its press.
    finger->Release(At(400, 0));
    app->StepFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 1);
    second.Release(At(400, 0));
    app->StepFrame();
    EXPECT_EQ(otherClicks, 2);
}

TEST_F(ButtonTest, TheButtonShowsItsPressAndIgnoresClicksWhileNotInteractable) {
    auto* image = button->GetComponent<Image>();
    finger->Press(At(0, 0));
    app->StepFrame();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(image->tint(), button->colors.pressed);
    finger->Release(At(0, 0));
    app->StepFrame();
    EXPECT_EQ(image->tint(), button->colors.normal);

    button->SetInteractable(false);
    // The tint changes within SetInteractable, with no frame in between.
    EXPECT_EQ(image->tint(), button->colors.disabled);
    Tap(At(0, 0));
    // Click() called from code obeys the same conditions as a tap, so the count stays at the 1
    // from the first press. The later call on an inactive entity is ignored as well.
    button->Click();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    button->entity().SetActive(false);
    button->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AButtonHiddenOrDestroyedWhileHeldNeitherClicksNorStaysPressed) {
    finger->Press(At(0, 0));
    app->StepFrame();
    ASSERT_TRUE(button->pressed());
    button->entity().SetActive(false);
    // Hiding the button ends the press at once, without a frame. The release that follows then has
    // no press to complete, even though it falls on the same spot.
    EXPECT_FALSE(button->pressed());
    finger->Release(At(0, 0));
    app->StepFrame();
    button->entity().SetActive(true);
    EXPECT_EQ(clicks, 0);

    finger->Press(At(0, 0));
    app->StepFrame();
    // Destroyed with the finger still down, so the release arrives for a button that is gone. The
    // member pointer must not be used after this.
    Destroy(button->entity());
    finger->Release(At(0, 0));
    app->StepFrame();
    app->StepFrame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(TopAt(At(0, 0)), "Backdrop");
}

TEST_F(ButtonTest, ListenersRunInOrderAndCanAllBeRemoved) {
    std::vector<int> order;
    button->onClick.Add([&] { order.push_back(2); });
    button->onClick.Add([&] { order.push_back(3); });
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    // Clear also removes the fixture's own counting listener, which is why clicks stays at 1 after
    // the next tap.
    button->onClick.Clear();
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(ButtonTest, ADerivedButtonExtendsThePointerStepsAfterTheButtonsOwn) {
    Entity& e = widgets::CreateButton<ReportingButton>(root(), "Shoot", "Shoot", Vec2(400, 0),
                                                       Vec2(100, 100));
    auto* shoot = e.GetComponent<ReportingButton>();
    int shots = 0;
    shoot->onClick.Add([&] { ++shots; });
    finger->Press(At(400, 0));
    app->StepFrame();
    EXPECT_EQ(shoot->steps, (std::vector<std::string>{"down after pressed look"}));
    // The button is 100 wide around x = 400, so 600 lies well outside it. The button that took the
    // press still gets the up step.
    finger->Release(At(600, 0));  // released off the button: an up, no click
    app->StepFrame();
    EXPECT_EQ(shoot->steps,
              (std::vector<std::string>{"down after pressed look", "up after release look"}));
    EXPECT_EQ(shots, 0);
    Tap(At(400, 0));
    EXPECT_EQ(shots, 1);
}

TEST_F(ButtonTest, AListenerThatThrowsIsLoggedAndTheOthersCarryOn) {
    button->onClick.Add([] { throw std::runtime_error("broken listener"); });
    // The exception must not come out of the tap. The second tap shows that the button still works
    // and the counting listener still runs.
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "broken listener"));
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, DraggingAButtonInAScrollViewScrollsInsteadOfClicking) {
    Entity& view = widgets::CreateImage(root(), "View", Vec2(0, -250), Vec2(600, 150));
    Entity& content =
        widgets::CreatePanel(view.transform(), "Content", Vec2(0.0f), Vec2(1200, 150));
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.vertical = false;
    // With inertia off the content stops where the finger leaves it, so the final position can be
    // compared exactly. The content is 1200 wide in a view of 600, which leaves room to scroll 40
    // without reaching an end.
    scroll.inertia = false;
    Entity& item =
        widgets::CreateButton(content.transform(), "Item", "Item", Vec2(0.0f), Vec2(100, 100));
    auto* itemButton = item.GetComponent<Button>();
    int itemClicks = 0;
    itemButton->onClick.Add([&] { ++itemClicks; });

    // A plain tap first shows that the item can be clicked inside the scroll view, so the missing
    // click later is due to the drag.
    Tap(At(0, -250));
    EXPECT_EQ(itemClicks, 1);

    finger->Press(At(0, -250));
    app->StepFrame();
    EXPECT_TRUE(itemButton->pressed());
    finger->MoveTo(At(4, -250));  // under the drag threshold
    app->StepFrame();
    EXPECT_TRUE(itemButton->pressed());
    EXPECT_FALSE(scroll.dragging());
    finger->MoveTo(At(40, -250));
    app->StepFrame();
    EXPECT_TRUE(scroll.dragging());
    EXPECT_FALSE(itemButton->pressed());  // the drag took the pointer from the button
    finger->Release(At(40, -250));
    app->StepFrame();
    EXPECT_EQ(itemClicks, 1);
    // The content moved the full 40 from the press point, so the distance covered before the drag
    // began is not lost.
    EXPECT_EQ(content.GetComponent<RectTransform>()->anchoredPosition, Vec2(40.0f, 0.0f));
}
