// The cannon's shadow in the real window, in every scene with a cannon: the ground at the cannon's
// foot is darker than the ground beside it, and only because of the shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/editor/BuildMaterials.h"

namespace tests::window {
namespace {

class CannonShadowWindow;

struct Case {
    const char* what;
    std::variant<int, std::string> scene;  // a level number or a scene's name
    const char* sceneName;
    const char* cannon;  // the cannon's entity, under the camera
    int width, height;
    // What the player does before the cannon shows, if anything.
    std::function<void(CannonShadowWindow&)> bringOut;
};

class CannonShadowWindow : public WindowTest {
public:
    void ClickEntity(const char* name) { Click(CenterOf(name)); }
    void ClickGuiButton(const std::string& label) {
        for (const engine::GuiItem& item : app().GetSystem<engine::GuiSystem>()->buttons())
            if (item.label == label) {
                Click({item.rect.x + item.rect.width / 2,
                       float(app().screen().height) - (item.rect.y + item.rect.height / 2)});
                return;
            }
        ADD_FAILURE() << "no GUI button " << label;
    }

protected:
    void OpenAt(const Case& c) {
        game::BuildMaterials::ResetClassState();
        Open({}, c.width, c.height);
        if (HasFatalFailure()) return;
        if (const int* level = std::get_if<int>(&c.scene))
            app().AddSystem<game::app::LevelRequest>(*level);
        else
            app().AddSystem<game::app::LevelRequest>(std::get<std::string>(c.scene));
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == c.sceneName; }, 900))
            << "still in " << app().activeScene().name();
        Run(30);
        if (c.bringOut) {
            c.bringOut(*this);
            Run(60);
        }
    }

    // The middles of the cannon's wheels, the parts nearest the ground, on the screen (in pixels
    // from the lower-left corner), left to right.
    std::vector<engine::Vec2> Wheels(engine::Entity& cannon) {
        engine::Camera* camera = engine::Camera::main();
        std::vector<engine::Vec2> out;
        for (auto* r : cannon.GetComponentsInChildren<engine::MeshRenderer>()) {
            if (r->entity().name() != "Wheel") continue;
            const engine::Vec3 s = camera->WorldToScreenPoint(r->transform().position());
            out.emplace_back(s.x, s.y);
        }
        std::sort(out.begin(), out.end(), [](engine::Vec2 a, engine::Vec2 b) { return a.x < b.x; });
        return out;
    }

    // Where the field just beside the cannon's wheels is and the field further off on its row,
    // with how bright each is with the shadow and without it. Leaves the shadow hidden and the
    // game stopped.
    struct Probe {
        engine::Vec2 foot;
        float besideX = 0.0f, side = 0.0f;
    };
    struct Seen {
        float foot, beside;
    };
    Seen Look(const Probe& p) {
        return {Brightness(p.foot.x, p.foot.y, p.side), Brightness(p.besideX, p.foot.y, p.side)};
    }
    void MeasureFoot(engine::Entity& cannon, engine::Entity& shadow, Probe& probe, Seen& with,
                     Seen& without) {
        // Squares of the field just beside the wheels, on the rows of their middles (left of the
        // left one and right of the right one, whichever the shadow falls on and nothing covers),
        // each with one a third of the screen's height further left on the same row.
        const float unit = float(app().screen().height) / 720.0f, side = 24.0f * unit,
                    gap = 2.0f * unit;
        const std::vector<engine::Vec2> wheels = Wheels(cannon);
        ASSERT_EQ(wheels.size(), 2u) << "not two wheels";
        // From a wheel's middle out along its row to where the field begins.
        auto edgeFrom = [&](engine::Vec2 at, float outward) {
            while (at.x > 0.0f && at.x < float(app().screen().width) &&
                   !GreenDominant(PixelAtScreenPoint(at)))
                at.x += outward;
            return at.x;
        };
        auto row = [&](engine::Vec2 wheel) {
            return std::clamp(wheel.y, side, float(app().screen().height) - side) - side * 0.5f;
        };
        const engine::Vec2 left(wheels[0].x, row(wheels[0]) + side * 0.5f),
            right(wheels[1].x, row(wheels[1]) + side * 0.5f);
        const engine::Vec2 feet[] = {{edgeFrom(left, -1.0f) - side - gap, row(wheels[0])},
                                     {edgeFrom(right, 1.0f) + gap, row(wheels[1])}};
        const float besideX = feet[0].x - 260.0f * unit;
        probe.besideX = besideX;
        probe.side = side;
        ASSERT_GT(besideX, 0.0f) << "the left wheel's middle is at " << wheels[0].x;
        auto look = [&] {
            std::vector<Seen> seen;
            for (engine::Vec2 at : feet) seen.push_back(Look({at, besideX, side}));
            return seen;
        };
        const std::vector<Seen> shaded = look();

        app().time().timeScale = 0.0f;  // nothing moves between the two pictures
        shadow.SetActive(false);
        Run(1);
        const std::vector<Seen> bare = look();
        auto onTheField = [&](float x, float y) {
            for (engine::Vec2 corner : {engine::Vec2(0.0f), engine::Vec2(side, 0.0f),
                                        engine::Vec2(0.0f, side), engine::Vec2(side)})
                if (!GreenDominant(PixelAtScreenPoint(engine::Vec2(x, y) + corner))) return false;
            return true;
        };
        // The darkest foot of those on the field.
        int chosen = -1;
        for (int i = 0; i < int(std::size(feet)); ++i) {
            const engine::Vec2 at = feet[i];
            if (at.y < 0.0f || at.x + side > float(app().screen().width) ||
                !onTheField(at.x, at.y) || !onTheField(besideX, at.y))
                continue;
            if (chosen < 0 ||
                shaded[i].foot / shaded[i].beside < shaded[chosen].foot / shaded[chosen].beside)
                chosen = i;
        }
        ASSERT_GE(chosen, 0) << "no field beside the wheels at " << wheels[0].x << ", "
                             << wheels[0].y;
        probe.foot = feet[chosen];
        with = shaded[chosen];
        without = bare[chosen];
    }

    // The mean brightness (red + green + blue) of a square of pixels, its lower-left corner at
    // (x, y) from the screen's lower-left corner.
    float Brightness(float x, float y, float side) {
        float sum = 0.0f;
        int n = 0;
        for (int i = 0; i < int(side); i += 2)
            for (int j = 0; j < int(side); j += 2) {
                const Rgb c = PixelAtScreenPoint({x + float(i), y + float(j)});
                sum += float(c[0] + c[1] + c[2]);
                ++n;
            }
        return sum / float(std::max(n, 1));
    }
};

void FinishTheBuilding(CannonShadowWindow& t) {
    t.ClickEntity("InstructionCloseButton");
    t.ClickEntity("FinishButton");
}

// Seen from the front, as the sun falls from behind the right; from its first view, the sun
// behind it, the cannon hides its own shadow.
void FinishThePaletteAndLookFromTheFront(CannonShadowWindow& t) {
    t.ClickGuiButton("finish");
    t.ClickGuiButton("Front");
}

const Case kCases[] = {
    {"level 1", 1, "Level1", "Cannon", 1280, 720, {}},
    {"level 25 on a wide phone", 25, "Level25", "Cannon", 2400, 1080, {}},
    {"the classic level", std::string("Classic Level"), "Classic Level", "Cylinder", 1280, 720, {}},
    {"the Build Scene after Finish", std::string("Build Scene"), "Build Scene", "Cylinder", 1280,
     720, FinishTheBuilding},
    {"the palette editor after Finish", std::string("Palette Editor"), "Palette Editor", "Cylinder",
     1280, 720, FinishThePaletteAndLookFromTheFront},
};

TEST_F(CannonShadowWindow, TheGroundAtTheCannonsFootIsDarkerThanBesideIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OpenAt(c);
        if (HasFatalFailure()) return;
        engine::Entity* cannon = app().Find(c.cannon);
        ASSERT_NE(cannon, nullptr) << "no cannon";
        engine::Entity* shadow = app().Find("ContactShadow");
        ASSERT_NE(shadow, nullptr) << "no shadow";
        KeepScreenshot(std::string("cannon-shadow-") + c.sceneName + "-" + std::to_string(c.width));
        Probe probe;
        Seen with{}, without{};
        MeasureFoot(*cannon, *shadow, probe, with, without);
        if (HasFatalFailure()) return;
        EXPECT_LT(with.foot, 0.85f * with.beside)
            << "at the foot " << with.foot << ", beside " << with.beside;
        // Without the shadow the two are alike: the darkness is the shadow's.
        EXPECT_GT(without.foot, 0.92f * without.beside)
            << "without the shadow, at the foot " << without.foot << ", beside " << without.beside;
        win_.reset();
    }
}

// The cannon kicks back as it fires and the camera shakes as the ball strikes: the shadow stays
// on the ground at the cannon's foot in every frame, never tilted into the field nor left behind.
TEST_F(CannonShadowWindow, TheShadowStaysThroughTheRecoilAndTheShake) {
    OpenAt(kCases[0]);
    if (HasFatalFailure()) return;
    engine::Entity* cannon = app().Find("Cannon");
    engine::Entity* shadow = app().Find("ContactShadow");
    ASSERT_TRUE(cannon && shadow);
    Probe probe;
    Seen with{}, without{};
    MeasureFoot(*cannon, *shadow, probe, with, without);
    if (HasFatalFailure()) return;
    shadow->SetActive(true);
    app().time().timeScale = 1.0f;
    Run(2);
    Click(CenterOf("ShootButton"), 50);  // a charged shot at the tower
    constexpr int kFrames = 150;         // the recoil, the flight, the strike and its shake
    int light = 0, first = -1;
    Seen firstSeen{};
    for (int frame = 0; frame < kFrames; ++frame) {
        Run(1);
        const Seen seen = Look(probe);
        // Against the bare foot at rest: the ball's own shadow sweeps over the field beside.
        if (seen.foot < 0.85f * without.foot) continue;
        if (light++ == 0) {
            first = frame;
            firstSeen = seen;
        }
    }
    EXPECT_EQ(light, 0) << "the foot is not darker in " << light << " of " << kFrames
                        << " frames after the shot, first " << first
                        << " frames after it: " << firstSeen.foot << ", bare at rest "
                        << without.foot;
}

}  // namespace
}  // namespace tests::window
