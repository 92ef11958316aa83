/*
 * Checks how anchors, pivot, position, size, rotation and canvas scale combine into a widget's
 * rectangle on the screen. The tests set layout fields on panels and compare worldRect, in pixels
 * with the origin at the bottom left, with values worked out by hand. Sizes and positions on the
 * widgets are in canvas units, and the canvas's scale factor turns these into pixels. The tests
 * read rectangles right after changing a field or the screen, without stepping a frame, so results
 * have to follow the current values.
 */
#include <cmath>

#include "UiTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {
// Compares within a thousandth of a pixel, since scaling and rotation leave rounding errors; the
// label tells which case failed.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}
}  // namespace

class RectTransformTest : public UiTest {};

// The size is the anchor span plus sizeDelta, and the pivot lands at the matching point between
// the anchors plus the position. For the stretched case, 1280 - 20 = 1260 and 720 - 40 = 680,
// centred on (640, 360), gives a corner at (10, 20). With pivot (0, 1) the top-left corner sits at
// (640, 360), so a 100 unit square starts at y 260.
TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangleOnTheScreen) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // screen pixels, bottom-left origin, on a 1280 × 720 canvas
    } cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {10, 20, 1260, 680}},
        {"top-right with pivot at its own corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {1170, 660, 100, 50}},
        {"full-width band above the middle",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0.5f},
         {0, 100},
         {0, 80},
         {0, 420, 1280, 80}},
        {"pivot off centre shifts the rectangle",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 100},
         {640, 260, 100, 100}},
    };
    for (const Case& c : cases) {
        Entity& e = widgets::CreatePanel(root(), c.what, Vec2(0.0f), Vec2(0.0f));
        auto* r = e.GetComponent<RectTransform>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        r->sizeDelta = c.sizeDelta;
        ExpectRect(r->worldRect(), c.expected, c.what);
        // At 1280 by 720 one unit is one pixel, so the size in units equals the expected pixel
        // size.
        EXPECT_EQ(r->size(), Vec2(c.expected.width, c.expected.height)) << c.what;
    }
}

TEST_F(RectTransformTest, ChildrenArePlacedInsideTheirParentsRectangle) {
    Entity& parent = widgets::CreatePanel(root(), "Parent", Vec2(10, 20), Vec2(50, 60));
    auto* p = parent.GetComponent<RectTransform>();
    // With anchors and pivot at zero, the position is the parent's lower-left corner, measured
    // from the canvas's own.
    p->anchorMin = p->anchorMax = p->pivot = Vec2(0.0f);
    Entity& child = widgets::CreatePanel(parent.transform(), "Child", Vec2(5, 0), Vec2(-10, -10));
    auto* c = child.GetComponent<RectTransform>();
    c->anchorMin = Vec2(0.0f);
    c->anchorMax = Vec2(1.0f);
    // The child is 50 - 10 = 40 wide and 60 - 10 = 50 high. Its centre is the parent's centre (35,
    // 50) moved by (5, 0), so its corner is at (20, 25).
    ExpectRect(c->worldRect(), {20, 25, 40, 50}, "stretched child");
    EXPECT_EQ(c->parentRect(), p);
    EXPECT_EQ(c->canvas(), canvas->GetComponent<Canvas>());

    // Moving the parent carries the child.
    p->anchoredPosition = Vec2(110, 20);
    ExpectRect(c->worldRect(), {120, 25, 40, 50}, "after the parent moved");
}

// Blend mixes the width and height ratios as powers, not as an average: 2560 by 720 has ratios 2
// and 1, and a match of 0.5 gives the square root of 2, where an average would give 1.5. When both
// ratios agree, as for 640 by 360, the match has no effect.
TEST_F(RectTransformTest, TheCanvasScalesUnitsToTheScreen) {
    struct Case {
        int width, height;
        Vec2 reference;
        float match;
        float scale;
    } cases[] = {
        {1280, 720, {1280, 720}, 0.0f, 1.0f}, {2560, 720, {1280, 720}, 0.0f, 2.0f},
        {2560, 720, {1280, 720}, 1.0f, 1.0f}, {2560, 720, {1280, 720}, 0.5f, std::sqrt(2.0f)},
        {640, 360, {1280, 720}, 0.3f, 0.5f},  {1080, 1920, {720, 1280}, 1.0f, 1.5f},
    };
    auto* c = canvas->GetComponent<Canvas>();
    c->screenMatch = Canvas::ScreenMatch::Blend;
    for (const Case& k : cases) {
        c->referenceResolution = k.reference;
        c->matchWidthOrHeight = k.match;
        // The screen is passed in, so the app's own screen stays as it was.
        EXPECT_NEAR(c->ScaleFactorFor(Screen{k.width, k.height}), k.scale, 1e-4)
            << k.width << "x" << k.height << " match " << k.match;
    }
    c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    c->constantScale = 2.0f;
    EXPECT_FLOAT_EQ(c->ScaleFactorFor(Screen{1000, 1000}), 2.0f);
    c->constantScale = 0.0f;  // impossible: falls back to one pixel per unit
    EXPECT_FLOAT_EQ(c->ScaleFactorFor(Screen{1000, 1000}), 1.0f);
}

// A 1280 × 720 layout on every screen shape: the reference area always fits, the corners stay
// in the screen's corners, and a screen taller than wide shows the layout letterboxed whole.
TEST_F(RectTransformTest, AFittedCanvasKeepsCornerWidgetsInTheScreensCorners) {
    struct Case {
        int width, height;
        float scale;
        Rect area;  // the canvas's part of the screen
    } cases[] = {
        {1280, 720, 1.0f, {0, 0, 1280, 720}},       {2400, 1080, 1.5f, {0, 0, 2400, 1080}},
        {2960, 1440, 2.0f, {0, 0, 2960, 1440}},     {1024, 768, 0.8f, {0, 0, 1024, 768}},
        {800, 600, 0.625f, {0, 0, 800, 600}},       {720, 1280, 0.5625f, {0, 437.5f, 720, 405}},
        {1000, 1000, 0.78125f, {0, 0, 1000, 1000}},
    };
    auto corner = [&](const char* name, Vec2 anchor) {
        Entity& e = widgets::CreatePanel(root(), name, Vec2(0.0f), Vec2(100, 80));
        auto* r = e.GetComponent<RectTransform>();
        // Using one value for both anchors and the pivot pins the widget's own corner to the same
        // corner of the canvas.
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        return r;
    };
    RectTransform* topLeft = corner("TopLeft", {0, 1});
    RectTransform* bottomRight = corner("BottomRight", {1, 0});
    RectTransform* middle = widgets::CreatePanel(root(), "Middle", Vec2(0.0f), Vec2(1280, 720))
                                .GetComponent<RectTransform>();
    auto* c = canvas->GetComponent<Canvas>();
    for (const Case& k : cases) {
        std::string what = std::to_string(k.width) + " x " + std::to_string(k.height);
        app->screen().width = k.width;
        app->screen().height = k.height;
        EXPECT_NEAR(c->ScaleFactor(), k.scale, 1e-4) << what;
        ExpectRect(c->AreaFor(app->screen()), k.area, what + " area");
        // The top-left panel hangs down from the area's upper edge. On 720 by 1280 that edge is at
        // 842.5 and the panel is 80 * 0.5625 = 45 high, so it starts at 797.5.
        ExpectRect(topLeft->worldRect(),
                   {k.area.x, k.area.max().y - 80 * k.scale, 100 * k.scale, 80 * k.scale},
                   what + " top left");
        ExpectRect(bottomRight->worldRect(),
                   {k.area.max().x - 100 * k.scale, k.area.y, 100 * k.scale, 80 * k.scale},
                   what + " bottom right");
        Rect m = middle->worldRect();  // the whole reference layout
        // The small tolerance lets the layout touch the screen's edges despite rounding.
        EXPECT_TRUE(m.x >= -1e-3f && m.y >= -1e-3f && m.max().x <= k.width + 1e-3f &&
                    m.max().y <= k.height + 1e-3f)
            << what << ": the reference area leaves the screen";
    }
}

TEST_F(RectTransformTest, ALargerScreenScalesPositionsAndSizesAlike) {
    app->screen().width = 1920;
    app->screen().height = 1080;
    Entity& e = widgets::CreatePanel(root(), "Panel", Vec2(100, 0), Vec2(200, 100));
    auto* r = e.GetComponent<RectTransform>();
    // The centre is at 960 + 100 * 1.5 = 1110, and half the scaled width of 300 brings the left
    // edge back to 960. Vertically, 540 - 75 = 465.
    ExpectRect(r->worldRect(), {960, 465, 300, 150}, "scaled 1.5");
    EXPECT_FLOAT_EQ(r->scaleFactor(), 1.5f);
    EXPECT_EQ(r->size(), Vec2(200, 100));  // units do not change
}

TEST_F(RectTransformTest, RotationAboutZTurnsTheRectangleAboutItsPivot) {
    Entity& e = widgets::CreatePanel(root(), "Bar", Vec2(0.0f), Vec2(200, 100));
    auto* r = e.GetComponent<RectTransform>();
    r->SetRotation(90.0f);
    EXPECT_NEAR(r->rotation(), 90.0f, 1e-3);
    // worldRect is the upright box around the turned shape, so width and height change places
    // about the unmoved centre (640, 360).
    ExpectRect(r->worldRect(), {590, 260, 100, 200}, "quarter turn");
    auto corners = r->WorldCorners();
    // Counter-clockwise: the lower-left corner (-100, -50) goes to (50, -100).
    EXPECT_NEAR(corners[0].x, 690.0f, 1e-3);
    EXPECT_NEAR(corners[0].y, 260.0f, 1e-3);
    // Rotate adds to the present angle, whereas SetRotation replaces it.
    r->Rotate(-45.0f);
    EXPECT_NEAR(r->rotation(), 45.0f, 1e-3);

    // The rotation is cleared first so that the scale shows alone: 200 * 2 = 400 wide and 100 *
    // 0.5 = 50 high, around the same centre.
    e.transform().SetLocalRotation(Identity());
    e.transform().SetLocalScale(Vec3(2.0f, 0.5f, 1.0f));
    ExpectRect(r->worldRect(), {440, 335, 400, 50}, "scaled by the transform");
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsTheStretch) {
    Entity& e = widgets::CreatePanel(root(), "Band", Vec2(0.0f), Vec2(0.0f));
    auto* r = e.GetComponent<RectTransform>();
    r->anchorMin = Vec2(0.25f, 0.5f);
    r->anchorMax = Vec2(0.75f, 0.5f);
    // The first argument is the axis, 0 for width and 1 for height. The anchors span half of 1280,
    // which is 640, so a width of 800 needs a sizeDelta of 160. Vertically they coincide, and
    // sizeDelta is the height itself.
    r->SetSizeWithCurrentAnchors(0, 800.0f);
    r->SetSizeWithCurrentAnchors(1, 30.0f);
    EXPECT_EQ(r->size(), Vec2(800.0f, 30.0f));
    EXPECT_EQ(r->sizeDelta, Vec2(160.0f, 30.0f));
    EXPECT_EQ(r->anchorMin, Vec2(0.25f, 0.5f));
}
