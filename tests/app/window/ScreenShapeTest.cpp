// The menu, the level map and a level in real windows of the common phone and desktop shapes:
// every widget on screen, no two overlapping that do not at 1280 × 720, and the buttons nearest
// the screen's corners drawn where their rectangles say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace tests::window {
namespace {

struct Shape {
    int width, height;
};
constexpr Shape kReference{1280, 720};
// Phones in landscape, desktop windows, and a desktop window taller than wide (letterboxed).
constexpr Shape kShapes[] = {{2400, 1080}, {2960, 1440}, {1024, 768}, {800, 600}, {720, 1280}};

// A widget as drawn: its rectangle cut by the masks above it, in screen pixels.
struct Drawn {
    engine::Rect rect;
    bool button = false;  // a button that stays put (not on a scrolled page)
};
using Layout = std::map<std::string, Drawn>;

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.max().x, b.max().x), y1 = std::min(a.max().y, b.max().y);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    engine::Rect i = Intersect(a, b);
    return i.width > 1.0f && i.height > 1.0f;
}

std::string PathOf(engine::Entity& e) {
    std::string path = e.name();
    for (engine::Transform* t = e.transform().parent(); t; t = t->parent())
        path = t->entity().name() + "/" + path;
    return path;
}

class ScreenShapeTest : public WindowTest {
protected:
    enum class Where { Menu, Map, Level };

    void OpenAt(Where where, Shape shape) {
        Open({}, shape.width, shape.height);
        if (HasFatalFailure()) return;
        if (where == Where::Level) app().AddSystem<game::app::LevelRequest>(1);
        app().LoadScene(0);
        const char* scene = where == Where::Level ? "Level1" : "Menu";
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == scene; }, 900))
            << "still in " << app().activeScene().name();
        if (where == Where::Map) {
            app().LoadScene("SelectLevel");
            ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "SelectLevel"; }, 300));
        }
        Run(45);  // layouts settle, pages snap, the building stands
    }

    Layout Collect() {
        Layout out;
        engine::EventSystem& events = *engine::EventSystem::Get();
        for (engine::Graphic* g : events.GraphicsInDrawOrder()) {
            engine::RectTransform* r = g->rectTransform();
            if (!r || g->drawColor().a <= 0.01f) continue;
            engine::Rect rect = r->worldRect();
            bool scrolled = false;
            // A mask cuts what it holds; a scroll view's pages beyond it are scrolled away.
            for (engine::Transform* t = g->transform().parent(); t; t = t->parent()) {
                engine::Entity& up = t->entity();
                auto* m = up.GetComponent<engine::RectMask>();
                auto* view = up.GetComponent<engine::ScrollRect>();
                scrolled = scrolled || view;
                if ((m && m->enabled()) || view)
                    if (auto* mr = up.GetComponent<engine::RectTransform>())
                        rect = Intersect(rect, mr->worldRect());
            }
            if (rect.width < 1.0f || rect.height < 1.0f) continue;  // scrolled out of its view
            std::string key = PathOf(g->entity());
            for (int n = 2; out.count(key); ++n)
                key = PathOf(g->entity()) + "#" + std::to_string(n);
            out[key] = {rect, g->entity().GetComponent<engine::Button>() != nullptr && !scrolled};
        }
        return out;
    }

    // Pairs of unrelated widgets (neither inside the other) that overlap.
    std::vector<std::pair<std::string, std::string>> Overlaps(const Layout& layout) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto a = layout.begin(); a != layout.end(); ++a)
            for (auto b = std::next(a); b != layout.end(); ++b)
                if (Overlap(a->second.rect, b->second.rect)) out.emplace_back(a->first, b->first);
        return out;
    }

    // The button nearest each corner of the widgets' extent (the screen, or its letterbox), and
    // its rectangle on the screen.
    std::map<std::string, engine::Rect> CornerButtons(const Layout& layout) {
        std::map<std::string, engine::Rect> out;
        engine::Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& entry : layout) {
            lo = glm::min(lo, entry.second.rect.min());
            hi = glm::max(hi, entry.second.rect.max());
        }
        for (engine::Vec2 corner : {lo, engine::Vec2(hi.x, lo.y), engine::Vec2(lo.x, hi.y), hi}) {
            const std::pair<const std::string, Drawn>* best = nullptr;
            float bestDistance = 1e9f;
            for (const auto& entry : layout) {
                if (!entry.second.button) continue;
                float d = glm::distance(entry.second.rect.center(), corner);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = &entry;
                }
            }
            if (!best) continue;
            out[best->first] = best->second.rect;
        }
        return out;
    }

    // The mean colour of a button's face: a grid of points over the middle half of its
    // rectangle, at the same places whatever its size, so a glyph's edges average out the same.
    Rgb FaceColour(const engine::Rect& r) {
        Rgb sum{0, 0, 0};
        const int n = 7;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                engine::Vec2 at =
                    r.min() + r.size() * (0.25f + 0.5f * engine::Vec2(i, j) / float(n - 1));
                Rgb c = PixelAtScreenPoint(at);
                for (int k = 0; k < 3; ++k) sum[k] += c[k];
            }
        for (int& v : sum) v /= n * n;
        return sum;
    }

    void CheckEveryShape(Where where, const char* name) {
        OpenAt(where, kReference);
        if (HasFatalFailure()) return;
        const Layout reference = Collect();
        ASSERT_FALSE(reference.empty());
        auto allowed = Overlaps(reference);
        std::map<std::string, Rgb> referenceColours;
        for (const auto& [key, rect] : CornerButtons(reference))
            referenceColours[key] = FaceColour(rect);
        win_.reset();

        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(shape.width) + " x " +
                         std::to_string(shape.height));
            OpenAt(where, shape);
            if (HasFatalFailure()) return;
            KeepScreenshot(std::string(name) + "-" + std::to_string(shape.width) + "x" +
                           std::to_string(shape.height));
            const Layout layout = Collect();
            const float w = float(shape.width), h = float(shape.height);
            for (const auto& [key, d] : layout) {
                const engine::Rect& r = d.rect;
                EXPECT_TRUE(r.x >= -1.0f && r.y >= -1.0f && r.max().x <= w + 1.0f &&
                            r.max().y <= h + 1.0f)
                    << key << " leaves the screen: " << r.x << ", " << r.y << " to " << r.max().x
                    << ", " << r.max().y;
                EXPECT_TRUE(reference.count(key)) << key << " is drawn here only";
            }
            for (const auto& pair : Overlaps(layout))
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), pair), allowed.end())
                    << pair.first << " overlaps " << pair.second;
            for (const auto& [key, rect] : CornerButtons(layout)) {
                auto colour = referenceColours.find(key);
                if (colour == referenceColours.end()) {
                    ADD_FAILURE() << key << " is nearest a corner here only";
                    continue;
                }
                Rgb seen = FaceColour(rect), want = colour->second;
                int difference = std::abs(seen[0] - want[0]) + std::abs(seen[1] - want[1]) +
                                 std::abs(seen[2] - want[2]);
                EXPECT_LT(difference, 60) << key << "'s face is " << Describe(seen) << " at "
                                          << rect.x << ", " << rect.y << ", not " << Describe(want);
            }
            win_.reset();
        }
    }
};

TEST_F(ScreenShapeTest, TheMenuFitsEveryScreenShape) {
    CheckEveryShape(Where::Menu, "menu");
}

TEST_F(ScreenShapeTest, TheLevelMapFitsEveryScreenShape) {
    CheckEveryShape(Where::Map, "map");
}

TEST_F(ScreenShapeTest, ALevelFitsEveryScreenShape) {
    CheckEveryShape(Where::Level, "level");
}

}  // namespace
}  // namespace tests::window
