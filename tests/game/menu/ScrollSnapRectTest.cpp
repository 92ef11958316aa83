/*
 * Tests ScrollSnapRect, which lays pages out in a scroll view, turns them by swipe, button or
 * call, and glides the content to the chosen page. Make builds the view, its pages and the
 * optional icons and buttons, then runs one frame in which the pager measures and places
 * everything. A turn changes the page number at once while the content follows over later frames,
 * so tests check the number first, settle, and then check the position. Swipes come either
 * straight from the drag handlers or from the scripted finger.
 */
#include <gtest/gtest.h>

#include "MenuTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/WidgetFactory.h"
#include "game/menu/ScrollSnapRect.h"
#include "game/ui/Pictures.h"

using namespace game;
using engine::Vec2;

namespace {

// Tests name just the fields they change, and the rest give three horizontal pages with matching
// icons. Zero icons would still create an empty icons parent, unlike -1.
struct PagerSetup {
    int pages = 3;
    int icons = 3;  // -1: no icons parent
    bool horizontal = true, vertical = false;
    int startingPage = 0;
    bool buttons = false;
};

// A 720 × 400 window over a content of pages, on the app's own canvas (one unit a pixel).
class Pager : public MenuTest {
protected:
    void Make(const PagerSetup& setup) {
        auto& canvas = engine::widgets::CreateCanvas(app->activeScene(), "Canvas");
        engine::Entity& view = engine::widgets::CreateImage(canvas.transform(), "View", Vec2(0.0f),
                                                            Vec2(720.0f, 400.0f));
        scroll = &view.AddComponent<engine::ScrollRect>();
        scroll->horizontal = setup.horizontal;
        scroll->vertical = setup.vertical;
        // Without inertia the content moves after a drag by the snap alone, so its resting place
        // can be compared exactly.
        scroll->inertia = false;
        engine::Entity& content =
            engine::widgets::CreatePanel(view.transform(), "Content", Vec2(0.0f), Vec2(0.0f));
        scroll->content = content.GetComponent<engine::RectTransform>();
        // The pages all start at the centre and are smaller than the window. The pager spaces them
        // by the window's 720, not by their own 700.
        for (int i = 0; i < setup.pages; ++i)
            engine::widgets::CreateImage(content.transform(), "Page" + std::to_string(i),
                                         Vec2(0.0f), Vec2(700.0f, 380.0f));
        snap = &view.AddComponent<ScrollSnapRect>();
        snap->startingPage = setup.startingPage;
        // The two pictures differ in size from each other and from the 4-unit icons, so an icon's
        // size shows which one was applied to it.
        snap->selectedPage = Pictures::Plain("on", 20, 20, engine::Color(1.0f), true);
        snap->unselectedPage = Pictures::Plain("off", 10, 10, engine::Color(0.5f), true);
        if (setup.icons >= 0) {
            engine::Entity& icons = engine::widgets::CreatePanel(
                canvas.transform(), "Icons", Vec2(0.0f, -300.0f), Vec2(200.0f, 30.0f));
            for (int i = 0; i < setup.icons; ++i)
                engine::widgets::CreateImage(icons.transform(), "Icon" + std::to_string(i),
                                             Vec2(0.0f), Vec2(4.0f));
            snap->pageSelectionIcons = icons.GetComponent<engine::RectTransform>();
        }
        if (setup.buttons) {
            snap->nextButton = &engine::widgets::CreateButton(canvas.transform(), "Next", ">",
                                                              {500.0f, 0.0f}, {60.0f, 60.0f});
            snap->prevButton = &engine::widgets::CreateButton(canvas.transform(), "Prev", "<",
                                                              {-500.0f, 0.0f}, {60.0f, 60.0f});
        }
        // Everything above must be in place before this frame, as the pager sets itself up from it
        // here.
        app->StepFrame();
    }
    Vec2 ContentAt() const { return scroll->content->anchoredPosition; }
    // Each frame covers about a sixth of the remaining way, so 120 frames are ample for a glide to
    // end.
    void Settle(int frames = 120) { app->RunFrames(frames); }
    engine::Image* Icon(int i) { return Get<engine::Image>("Icon" + std::to_string(i)); }

    // A drag straight from the handlers: the content is moved as the scroll view would move it.
    void Drag(float dx, double seconds, float dy = 0.0f) {
        // The event keeps its default values throughout, so the pager has to judge the swipe by
        // the content's movement and the time passed.
        engine::PointerEventData e;
        snap->OnBeginDrag(e);
        snap->OnDrag(e);
        // One long frame stands for the whole swipe, so its length is the duration the pager
        // measures. The content is moved after it, between the two OnDrag calls.
        app->StepFrame(seconds);
        scroll->content->anchoredPosition += Vec2(dx, dy);
        snap->OnDrag(e);
        snap->OnEndDrag(e);
    }

    engine::ScrollRect* scroll = nullptr;
    ScrollSnapRect* snap = nullptr;
};

}  // namespace

TEST_F(Pager, PlacesThreePagesInA720UnitWindow) {
    Make({});
    // Three pages of 720 make 2160. The other axis stays 0.
    EXPECT_EQ(scroll->content->sizeDelta, Vec2(2160.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get<engine::RectTransform>("Page" + std::to_string(i))->anchoredPosition,
                  Vec2(-720.0f + 720.0f * i, 0.0f));
    ASSERT_EQ(snap->_pagePositions.size(), 3u);
    // A content position is the negative of its page's place: page 0 sits at -720, so the content
    // must move to +720 to bring it to the middle.
    EXPECT_EQ(snap->_pagePositions[0], Vec2(720.0f, 0.0f));
    EXPECT_EQ(snap->_pagePositions[1], Vec2(0.0f, 0.0f));
    EXPECT_EQ(snap->_pagePositions[2], Vec2(-720.0f, 0.0f));
    EXPECT_EQ(snap->_fastSwipeThresholdMaxLimit, 720);
    EXPECT_EQ(ContentAt(), Vec2(720.0f, 0.0f));  // page 0 at the start
    EXPECT_EQ(snap->_currentPage, 0);
    // The first page shows in the middle of the window.
    EXPECT_EQ(Get<engine::RectTransform>("Page0")->WorldCenter(),
              Get<engine::RectTransform>("View")->WorldCenter());
}

TEST_F(Pager, AVerticalViewPagesDownwards) {
    Make({.pages = 3, .icons = -1, .horizontal = false, .vertical = true});
    EXPECT_EQ(scroll->content->sizeDelta, Vec2(0.0f, 1200.0f));
    // Pages run downwards, so page 0 is at the top, at +400, and the content starts at -400. The
    // signs are therefore the reverse of the horizontal case.
    EXPECT_EQ(snap->_pagePositions[0], Vec2(0.0f, -400.0f));
    EXPECT_EQ(snap->_pagePositions[2], Vec2(0.0f, 400.0f));
    Drag(0.0f, 0.1, 150.0f);  // the content moves up: the next page comes in from below
    EXPECT_EQ(snap->_currentPage, 1);
    Drag(0.0f, 0.1, -150.0f);
    EXPECT_EQ(snap->_currentPage, 0);
    // 90 is under the distance of 100 that a swipe has to exceed, although the drag is just as
    // quick as the two before it.
    Drag(0.0f, 0.1, 90.0f);  // too short: snaps back
    Settle();
    EXPECT_EQ(snap->_currentPage, 0);
    EXPECT_EQ(ContentAt(), Vec2(0.0f, -400.0f));
}

TEST_F(Pager, AnEitherWayOrNeitherWayViewWarnsAndPagesHorizontally) {
    for (bool both : {true, false}) {
        // Without clearing, the warning from the first round would satisfy the check in the
        // second.
        engine::Log::ClearCapture();
        Make({.pages = 2, .icons = -1, .horizontal = both, .vertical = both});
        EXPECT_TRUE(engine::Log::Contains(
            engine::LogLevel::Warning,
            "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
        EXPECT_TRUE(snap->_horizontal);
        EXPECT_EQ(scroll->content->sizeDelta, Vec2(1440.0f, 0.0f));
    }
}

TEST_F(Pager, QuickLongEnoughSwipesTurnAndEverythingElseSnaps) {
    struct Case {
        float dx;  // content movement; negative brings later pages in
        double seconds;
        int startPage;
        int expectedPage;
    };
    // A quick drag turns one page when it covers more than 100 and less than 720 units. Anything
    // else snaps to the page nearest the content: a slow -400 from page 0 leaves it at 320, which
    // is 320 from page 1 but 400 from page 0, so page 1 wins.
    const Case cases[] = {
        {-150.0f, 0.2, 0, 1},   // a swipe to the next page
        {150.0f, 0.2, 1, 0},    // and back
        {-150.0f, 0.3, 0, 0},   // too slow: snaps back
        {-100.0f, 0.1, 0, 0},   // exactly the distance threshold: snaps
        {-101.0f, 0.1, 0, 1},   // just past it: turns
        {-719.0f, 0.1, 0, 1},   // just under a page: turns
        {-720.0f, 0.1, 0, 1},   // a full page: snaps, to where the content now is
        {-1440.0f, 0.1, 0, 2},  // two pages: snaps to the nearest, not one further
        {-400.0f, 0.5, 0, 1},   // a slow drag past the middle snaps forward
        {-150.0f, 0.2, 2, 2},   // the last page stays the last
        {150.0f, 0.2, 0, 0},    // the first page stays the first
    };
    Make({});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dx << " in " << c.seconds << " s from page " << c.startPage);
        // SetPage jumps without a glide, so each drag starts exactly on a page, whatever the
        // previous case left.
        snap->SetPage(c.startPage);
        Drag(c.dx, c.seconds);
        EXPECT_EQ(snap->_currentPage, c.expectedPage);
        Settle();
        // This exact comparison needs the glide to finish on the page position itself, not merely
        // close to it.
        EXPECT_EQ(ContentAt(), snap->_pagePositions[static_cast<size_t>(c.expectedPage)]);
        EXPECT_FALSE(snap->_lerp);
    }
}

TEST_F(Pager, AFingerSwipeThroughTheScrollViewTurnsThePage) {
    Make({});
    // 160 units in a few frames is beyond the swipe distance of 100 and far below a full page. The
    // canvas has one unit to a pixel, so screen and content distances agree.
    const Vec2 from(900.0f, 360.0f), to(740.0f, 360.0f);  // 160 units to the left
    finger->Press(from);
    app->StepFrame();
    // Four steps of 40 units, a frame each, let the scroll view see a continuing drag instead of
    // one jump.
    for (int i = 1; i <= 4; ++i) {
        finger->MoveTo(from + (to - from) * (static_cast<float>(i) / 4.0f));
        app->StepFrame();
    }
    finger->Release(to);
    app->StepFrame();
    EXPECT_EQ(snap->_currentPage, 1);
    Settle();
    EXPECT_EQ(ContentAt(), Vec2(0.0f, 0.0f));
    EXPECT_EQ(scroll->velocity, Vec2(0.0f));
}

TEST_F(Pager, ASnapGlidesAndStandsStillWhileTheGameIsPaused) {
    Make({});
    snap->LerpToPage(1);
    app->time().timeScale = 0.0f;
    app->RunFrames(30);
    EXPECT_EQ(ContentAt(), Vec2(720.0f, 0.0f));
    // The glide is suspended, not dropped: the flag stays set, and the movement resumes once time
    // runs again.
    EXPECT_TRUE(snap->_lerp);
    app->time().timeScale = 1.0f;
    app->StepFrame();
    const float x = ContentAt().x;
    EXPECT_LT(x, 720.0f);
    EXPECT_GT(x, 0.0f);  // one frame moves part of the way: 10 × 1/60 of it
    // The first frame covers 10/60 of the 720 units, which is 120, and leaves the content at 600.
    EXPECT_NEAR(x, 720.0f * (1.0f - 10.0f / 60.0f), 0.5f);
    Settle();
    EXPECT_EQ(ContentAt(), Vec2(0.0f, 0.0f));
}

TEST_F(Pager, PageIndicesAreClamped) {
    Make({});
    snap->SetPage(7);
    EXPECT_EQ(snap->_currentPage, 2);
    EXPECT_EQ(ContentAt(), Vec2(-720.0f, 0.0f));
    // The page number is clamped and changed before any frame runs, while the content has yet to
    // move.
    snap->LerpToPage(-3);
    EXPECT_EQ(snap->_currentPage, 0);
    // No frames pass between these calls, so each one counts on from the page number and not from
    // where the content is. The third finds the last page and stays there.
    snap->NextScreen();
    snap->NextScreen();
    snap->NextScreen();
    EXPECT_EQ(snap->_currentPage, 2);
    snap->PreviousScreen();
    EXPECT_EQ(snap->_currentPage, 1);
}

TEST_F(Pager, IconsMarkTheCurrentPage) {
    Make({.startingPage = 1});
    EXPECT_TRUE(snap->_showPageSelection);
    EXPECT_EQ(Icon(1)->picture, snap->selectedPage);
    EXPECT_EQ(Icon(1)->rectTransform()->sizeDelta, Vec2(20.0f));
    // Starting on page 1 marks that icon alone. The others keep their scene look until their page
    // has been current and is left.
    EXPECT_EQ(Icon(0)->picture, nullptr);  // never marked yet
    snap->LerpToPage(2);
    Settle();
    EXPECT_EQ(Icon(2)->picture, snap->selectedPage);
    EXPECT_EQ(Icon(1)->picture, snap->unselectedPage);
    EXPECT_EQ(Icon(1)->rectTransform()->sizeDelta, Vec2(10.0f));
}

TEST_F(Pager, AStartingPagePastTheEndStartsOnTheLastPage) {
    Make({.startingPage = 9});
    EXPECT_EQ(snap->_currentPage, 2);
    EXPECT_EQ(ContentAt(), Vec2(-720.0f, 0.0f));
    EXPECT_EQ(Icon(2)->picture, snap->selectedPage);
}

TEST_F(Pager, AMismatchedIconCountWarnsAndLeavesTheIcons) {
    // One icon too few switches the marking off as a whole, so even the icons that have a page
    // stay untouched. Turning pages still has to work.
    Make({.pages = 3, .icons = 2});
    EXPECT_TRUE(engine::Log::Contains(
        engine::LogLevel::Warning,
        "Different count of pages and selection icons - will not show page selection"));
    EXPECT_FALSE(snap->_showPageSelection);
    snap->LerpToPage(1);
    Settle();
    EXPECT_EQ(Icon(0)->picture, nullptr);
    EXPECT_EQ(Icon(1)->picture, nullptr);
}

TEST_F(Pager, AnIconWithoutAnImageIsReportedAndPassedOver) {
    // Built by hand because Make gives every icon an image, and here the first one must lack it.
    auto& canvas = engine::widgets::CreateCanvas(app->activeScene(), "Canvas");
    engine::Entity& view =
        engine::widgets::CreateImage(canvas.transform(), "View", Vec2(0.0f), Vec2(720.0f, 400.0f));
    scroll = &view.AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    engine::Entity& content =
        engine::widgets::CreatePanel(view.transform(), "Content", Vec2(0.0f), Vec2(0.0f));
    scroll->content = content.GetComponent<engine::RectTransform>();
    engine::Entity& icons =
        engine::widgets::CreatePanel(canvas.transform(), "Icons", Vec2(0.0f), Vec2(10.0f));
    // Two pages and two icons, so the counts agree and the pager gets as far as looking at the
    // single icons.
    for (int i = 0; i < 2; ++i) {
        engine::widgets::CreatePanel(content.transform(), "Page", Vec2(0.0f), Vec2(10.0f));
        if (i == 0)
            engine::widgets::CreatePanel(icons.transform(), "Bare", Vec2(0.0f), Vec2(4.0f));
        else
            engine::widgets::CreateImage(icons.transform(), "Icon1", Vec2(0.0f), Vec2(4.0f));
    }
    snap = &view.AddComponent<ScrollSnapRect>();
    snap->selectedPage = Pictures::Plain("on", 8, 8, engine::Color(1.0f), false);
    snap->unselectedPage = Pictures::Plain("off", 6, 6, engine::Color(1.0f), false);
    snap->pageSelectionIcons = icons.GetComponent<engine::RectTransform>();
    app->StepFrame();
    EXPECT_TRUE(engine::Log::Contains(
        engine::LogLevel::Warning, "Page selection icon at position 0 is missing Image component"));
    // Leaving page 0 has to unmark the icon without an image, and that must not keep the second
    // icon from being marked.
    snap->LerpToPage(1);
    Settle();
    EXPECT_EQ(Icon(1)->picture, snap->selectedPage);
}

TEST_F(Pager, NextAndPreviousButtonsTurnThePage) {
    Make({.buttons = true});
    // Each tap runs three frames, too few for a glide to finish, so the second tap arrives while
    // the first turn is still moving.
    Tap("Next");
    Tap("Next");
    EXPECT_EQ(snap->_currentPage, 2);
    Tap("Prev");
    EXPECT_EQ(snap->_currentPage, 1);
    Settle();
    EXPECT_EQ(ContentAt(), Vec2(0.0f, 0.0f));
}

TEST_F(Pager, AViewWithoutContentIsReportedAndLeftAlone) {
    auto& canvas = engine::widgets::CreateCanvas(app->activeScene(), "Canvas");
    engine::Entity& view =
        engine::widgets::CreateImage(canvas.transform(), "View", Vec2(0.0f), Vec2(720.0f, 400.0f));
    // The scroll view's content is left unset, so the pager has nothing to measure or place.
    view.AddComponent<engine::ScrollRect>();
    auto& lonely = view.AddComponent<ScrollSnapRect>();
    app->RunFrames(3);
    // Asked to turn after its setup has failed, the pager must stay on page 0, and the frames that
    // follow must run without content to move.
    lonely.NextScreen();
    app->RunFrames(3);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "needs a scroll view with content"));
    EXPECT_EQ(lonely._currentPage, 0);
}
