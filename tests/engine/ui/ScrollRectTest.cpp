/*
 * Checks that dragging inside a scroll view moves its content and that other handlers on the
 * entity still get the pointer steps. The content is three times as wide as the view, and
 * scrolling is horizontal. Inertia is off unless a test turns it on, so that positions depend on
 * the drag alone. Drags advance frame by frame, and the content's anchoredPosition is the measured
 * result.
 */
#include "UiTest.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

// A 720-unit-wide window over three pages, like a paged menu, with a recorder of the drag steps
// beside the scroll view on the same entity.
class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        Entity& view = widgets::CreateImage(root(), "ScrollView", Vec2(0.0f), Vec2(720, 400));
        content = widgets::CreatePanel(view.transform(), "Content", Vec2(0.0f), Vec2(2160, 400))
                      .GetComponent<RectTransform>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        scroll->inertia = false;
        log = &view.AddComponent<PointerLog>();
    }
    RectTransform* content;
    ScrollRect* scroll;
    PointerLog* log;
};

TEST_F(ScrollRectTest, DragStepsReachTheOtherHandlersOfTheEntityWithThePointer) {
    // Three equal moves pass (50, 10), (0, 20) and (-50, 30). The first already starts the drag,
    // so "begin" carries that point and its step of (-50, 10).
    Drag(At(100, 0), At(-50, 30), 3);
    EXPECT_EQ(log->steps,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "up", "end"}));
    const PointerEventData& begin = log->data[1];
    EXPECT_EQ(begin.pressPosition, At(100, 0));
    EXPECT_EQ(begin.position, At(50, 10));
    EXPECT_EQ(begin.delta, Vec2(-50, 10));
    EXPECT_TRUE(begin.dragging);
    EXPECT_EQ(log->data.back().position, At(-50, 30));
    // Horizontal only: the content followed the finger's x.
    EXPECT_EQ(content->anchoredPosition, Vec2(-150.0f, 0.0f));
}

TEST_F(ScrollRectTest, TheContentFollowsTheFingerInCanvasUnits) {
    app->screen().width = 2560;
    app->screen().height = 1440;  // two pixels per unit
    Vec2 centre(1280.0f, 720.0f);
    // 300 pixels at two pixels per unit move the content 150 units.
    Drag(centre, centre + Vec2(-300, 0), 2);
    EXPECT_EQ(content->anchoredPosition, Vec2(-150.0f, 0.0f));
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndSlowsItDown) {
    scroll->inertia = true;
    finger->Press(At(200, 0));
    app->StepFrame();
    // Six moves of 40 units take the content to -240 and build up a leftward, hence negative,
    // velocity.
    for (int i = 1; i <= 6; ++i) {
        finger->MoveTo(At(200 - 40.0f * i, 0));
        app->StepFrame();
    }
    float released = content->anchoredPosition.x;
    EXPECT_FLOAT_EQ(released, -240.0f);
    ASSERT_LT(scroll->velocity.x, 0.0f);
    finger->Release();
    app->StepFrame();
    // Kept to compare later: the distance covered in the frame of the release and the speed left
    // after it.
    float firstStep = released - content->anchoredPosition.x;
    float firstSpeed = -scroll->velocity.x;
    app->RunFrames(10);
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_GT(-scroll->velocity.x, 0.0f);
    EXPECT_LT(-scroll->velocity.x, firstSpeed);
    app->RunFrames(600);
    // The speed must reach exactly zero, not merely a tiny value, or the content would creep on.
    EXPECT_EQ(scroll->velocity, Vec2(0.0f));
    float rest = content->anchoredPosition.x;
    app->StepFrame();
    EXPECT_EQ(content->anchoredPosition.x, rest);
    // It travelled further than in that first frame, so the glide lasted.
    EXPECT_LT(rest, released - firstStep);

    // Without inertia the content stops where the finger left it.
    scroll->inertia = false;
    Drag(At(0, 0), At(-100, 0), 4);
    float stopped = content->anchoredPosition.x;
    app->RunFrames(5);
    EXPECT_EQ(content->anchoredPosition.x, stopped);
    EXPECT_EQ(scroll->velocity, Vec2(0.0f));
}

TEST_F(ScrollRectTest, SmallMovesAreNotADrag) {
    // 6 pixels in all stays under the drag threshold, so the press ends as a click and the content
    // does not move.
    Drag(At(0, 0), At(6, 0), 3);
    EXPECT_EQ(log->steps, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(content->anchoredPosition, Vec2(0.0f));
}
