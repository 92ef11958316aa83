/*
 * Checks which widget a screen point hits and which widget receives a press there. The fixture
 * builds a fixed scene of overlapping widgets; the tests then probe it by point through TopAt and
 * RaycastAll, reorder or hide parts of it, or tap it. Positions of widgets directly under a canvas
 * are offsets from the centre, as are the points given to At, so the two can be compared directly.
 * Creation order matters here, because a later sibling lies over an earlier one.
 */
#include "UiTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using namespace engine;

// A stack of overlapping widgets: a backdrop, a panel over it with a child, a sibling drawn
// over the panel, a label that lets the pointer through, a hidden and a disabled image, a
// clipped scroll window, a turned bar and a second canvas of a higher sort order.
class HitTestTest : public UiTest {
protected:
    HitTestTest() {
        widgets::CreateImage(root(), "Backdrop", Vec2(0.0f), Vec2(1280, 720));
        // Spans x -500 to -100 and y -200 to 200. The child's offset counts from the panel's
        // centre, which puts PanelChild at (-300, 100).
        Entity& panel = widgets::CreateImage(root(), "Panel", Vec2(-300, 0), Vec2(400, 400));
        widgets::CreateImage(panel.transform(), "PanelChild", Vec2(0, 100), Vec2(100, 100));
        widgets::CreateImage(root(), "OverPanel", Vec2(-150, 0), Vec2(200, 200));
        // Covers x -200 to -100 and y -25 to 25 within OverPanel, so a probe at (-150, 0) has to
        // pass through the label while one at (-150, 50) misses it.
        widgets::CreateText(root(), "Caption", "no pointer", Vec2(-150, 0), Vec2(100, 50));
        widgets::CreateImage(root(), "Hidden", Vec2(200, 200), Vec2(100, 100)).SetActive(false);
        widgets::CreateImage(root(), "Disabled", Vec2(200, -200), Vec2(100, 100))
            .GetComponent<Image>()
            ->SetEnabled(false);
        widgets::CreateImage(root(), "NoRaycast", Vec2(400, 200), Vec2(100, 100))
            .GetComponent<Image>()
            ->raycastTarget = false;

        Entity& window = widgets::CreateImage(root(), "Window", Vec2(300, 0), Vec2(100, 100));
        window.AddComponent<RectMask>();
        // Content is centred 75 units right of the window's centre, so it spans x 325 to 425 while
        // the window ends at 350. Points from 350 to 425 lie in the content's rectangle but are
        // masked.
        widgets::CreateImage(window.transform(), "Content", Vec2(75, 0), Vec2(100, 100));

        Entity& bar = widgets::CreateImage(root(), "Bar", Vec2(0, -250), Vec2(200, 20));
        // The quarter turn swaps the extents: the bar now covers x -10 to 10 and y -350 to -150
        // instead of x -100 to 100 and y -260 to -240.
        bar.GetComponent<RectTransform>()->SetRotation(90.0f);

        Entity& overlay = widgets::CreateCanvas(app->activeScene(), "Overlay");
        overlay.GetComponent<Canvas>()->sortOrder = 1;
        widgets::CreateImage(overlay.transform(), "Popup", Vec2(-550, 300), Vec2(100, 100));
        // Created first but sorted below the main canvas.
        Entity& under = widgets::CreateCanvas(app->activeScene(), "Underlay");
        under.GetComponent<Canvas>()->sortOrder = -1;
        widgets::CreateImage(under.transform(), "UnderImage", Vec2(550, 300), Vec2(100, 100));
    }
};

TEST_F(HitTestTest, ThePointerFindsTheTopMostActiveRaycastTarget) {
    struct Case {
        Vec2 at;
        const char* top;
        const char* why;
    } cases[] = {
        {At(-450, 0), "Panel", "panel over the backdrop"},
        {At(-300, 100), "PanelChild", "child drawn over its parent"},
        {At(-150, 50), "OverPanel", "later sibling over the panel"},
        {At(-150, 0), "OverPanel", "a label that is not a raycast target lets the pointer through"},
        {At(200, 200), "Backdrop", "inactive entity is not hit"},
        {At(200, -200), "Backdrop", "disabled image is not hit"},
        {At(400, 200), "Backdrop", "image that is not a raycast target"},
        {At(300, 0), "Window", "the window where its content does not reach"},
        {At(340, 0), "Content", "content inside the window"},
        {At(400, 0), "Backdrop", "content outside the window is clipped"},
        {At(0, -170), "Bar", "inside the turned bar, outside where it was"},
        {At(80, -250), "Backdrop", "where the bar was before it turned"},
        {At(-550, 300), "Popup", "a canvas of a higher sort order is on top"},
        {At(550, 300), "Backdrop", "a canvas of a lower sort order is below"},
        {Vec2(-5, -5), "(none)", "off the screen"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopAt(c.at), c.top) << c.why;

    // The full list runs from top to bottom. OverPanel is absent because its left edge is at x
    // -250, and widgets are listed even when another one covers them.
    auto all = events().RaycastAll(At(-300, 100));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->entity().name(), "PanelChild");
    EXPECT_EQ(all[1]->entity().name(), "Panel");
    EXPECT_EQ(all[2]->entity().name(), "Backdrop");
}

TEST_F(HitTestTest, ChildOrderDecidesWhichSiblingIsOnTop) {
    Entity* over = app->Find("OverPanel");
    Entity* panel = app->Find("Panel");
    EXPECT_EQ(TopAt(At(-150, 50)), "OverPanel");
    // Reordering alone changes the result; neither widget moves. PanelChild stops at x -250, so
    // the point at -150 meets the panel itself.
    panel->transform().SetAsLastSibling();
    EXPECT_EQ(TopAt(At(-150, 50)), "Panel");
    over->SetActive(false);
    // With both overlapping widgets inactive, the hit falls through to what lies beneath them.
    panel->SetActive(false);
    EXPECT_EQ(TopAt(At(-150, 50)), "Backdrop");
}

TEST_F(HitTestTest, PressesGoToTheTopMostWidgetThatTakesThem) {
    // The child has no handler, so the press goes up to the panel that has one.
    auto& panelLog = app->Find("Panel")->AddComponent<PointerLog>();
    auto& overLog = app->Find("OverPanel")->AddComponent<PointerLog>();
    Tap(At(-300, 100));
    EXPECT_EQ(panelLog.steps, (std::vector<std::string>{"down", "up", "click"}));
    Tap(At(-150, 50));
    EXPECT_EQ(overLog.steps, (std::vector<std::string>{"down", "up", "click"}));
    // The size is still that of the first tap: OverPanel is the panel's sibling, not its child, so
    // a press on it does not go on to the panel underneath.
    EXPECT_EQ(panelLog.steps.size(), 3u);
    // Entry 0 is the "down" step, whose event data names the entity hit and the point where the
    // press began.
    EXPECT_EQ(overLog.data[0].pointerCurrentRaycast.get(), app->Find("OverPanel"));
    EXPECT_EQ(overLog.data[0].pressPosition, At(-150, 50));
}
