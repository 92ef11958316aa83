// The palette editor in its scene: its buttons, creating, selecting, dragging, turning,
// deleting, the views and finishing.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "PaletteTest.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/editor/controllingBuildingMaterials.h"
#include "game/scenes/BuildScene.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::BuildMaterials;

// Plays the palette editor as a user does, through taps and drags at screen positions, and judges
// it by tags, materials, transforms, rigid bodies and the class-wide flags. New boxes appear at
// one spawn point, so tests drag a box aside before creating the next; the drag also selects it,
// and that selection is what the turn, delete and finish checks build on. Finishing is one-way
// within a visit: it gives unselected boxes bodies, speeds up time and stops creation and
// dragging, so state that needs a drag is prepared before it.
constexpr float kEps = 1e-3f;

// Compares by straight-line distance, so the tolerance covers the three axes together rather than
// each one alone.
bool Near(Vec3 a, Vec3 b, float eps = kEps) {
    return glm::length(a - b) <= eps;
}
// Two rotations that turn every point alike (q and -q are the same turn).
bool SameTurn(engine::Quat a, engine::Quat b) {
    // The dot product of two unit quaternions is the cosine of half the angle between the turns,
    // so this limit lets about 1.6 degrees pass.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-4f;
}
// The axis has to be of unit length, since angleAxis does not normalize it.
engine::Quat Turn(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

using PaletteEditor = PaletteTest;

TEST_F(PaletteEditor, OpensUnfinishedWithTheFireControlPutAway) {
    // As on a second visit in the same run: the flags an earlier visit left behind.
    BuildMaterials::buildingFinished = true;
    // Set to the opposite of what a fresh run would show, so the checks below tell a flag that
    // opening resets from one that it leaves alone.
    BuildMaterials::lookingOrtographic = true;
    Open();
    EXPECT_FALSE(BuildMaterials::buildingFinished);
    EXPECT_TRUE(BuildMaterials::lookingOrtographic) << "the view flag keeps its class-wide life";
    // Looked up with FindAnyEntity because the entity is inactive at this point.
    engine::Entity* fire = engine::drive::FindAnyEntity(*app, "bonba");
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_EQ(editor->bomb.get(), fire);
    engine::Entity* cannon = engine::drive::FindAnyEntity(*app, "Cylinder");
    ASSERT_NE(cannon, nullptr);
    EXPECT_FALSE(cannon->activeSelf()) << "the cannon waits with its fire control";
    ASSERT_NE(Create("small"), nullptr) << "an unfinished editor creates";
}

TEST_F(PaletteEditor, DrawsTwelveButtonsThatGrowWithTheScreenAndHoldTheirWords) {
    struct Expected {
        const char* label;
        float x;  // below 0: that far from the right edge
        float y, width, height;
    };
    // In units of a 1280 x 720 screen; text buttons are at least this wide.
    const Expected buttons[] = {
        {"small", 50, 100, 70, 70},    {"mid", 50, 180, 70, 70},
        {"big", 50, 260, 70, 70},      {"deselect", -100, 100, 70, 94},
        {"finish", -100, 300, 70, 94}, {"delete", -100, 200, 70, 94},
        {"flipl2", -100, 400, 70, 94}, {"flipr2", -100, 500, 70, 94},
        {"Top", 200, 20, 170, 56},     {"Side", 400, 20, 170, 56},
        {"Front", 600, 20, 170, 56},   {"Perspective", 800, 20, 170, 56},
    };
    // The scale is min(width / 1280, height / 720): 1920 x 720 gives min(1.5, 1) = 1, so extra
    // width alone enlarges nothing, and 2400 x 1080 gives min(1.875, 1.5) = 1.5.
    struct Shape {
        int width, height;
        float scale;  // as the canvas's widgets: the smaller of the two ratios
    } shapes[] = {{1280, 720, 1.0f}, {1920, 720, 1.0f}, {2400, 1080, 1.5f}};
    engine::GuiSystem& gui = *app->GetSystem<engine::GuiSystem>();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        app->screen().width = shape.width;
        app->screen().height = shape.height;
        // Opens once, after the first size is set. The later sizes change the screen under the
        // running editor, so the buttons must be laid out anew from the current size.
        if (!editor) Open();
        app->StepFrame();
        const auto& drawn = gui.buttons();
        ASSERT_EQ(drawn.size(), std::size(buttons));
        float lastRight = 0.0f;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Expected& e = buttons[i];
            const engine::GuiRect& r = drawn[i].rect;
            // A negative x hangs from the right edge and its distance scales too: deselect on the
            // 2400-wide screen starts at 2400 - 100 * 1.5 = 2250.
            const float x = e.x < 0 ? float(shape.width) + e.x * shape.scale : e.x * shape.scale;
            EXPECT_EQ(drawn[i].label, e.label) << "button " << i;
            EXPECT_NEAR(r.x, x, 1e-3f) << e.label;
            EXPECT_NEAR(r.y, e.y * shape.scale, 1e-3f) << e.label;
            EXPECT_NEAR(r.height, e.height * shape.scale, 1e-3f) << e.label;
            EXPECT_GE(r.width, e.width * shape.scale - 1e-3f) << e.label;
            // Picks out the row of four view buttons; their width may exceed the table's value to
            // fit the word, while the other buttons must match it exactly.
            if (e.x > 0 && e.y == 20) {
                // A view button holds its word, drawn in the kit's button style, and leaves the
                // next one room.
                const engine::GuiStyle words = game::ui::GuiButtonStyle(game::Theme::bodyFont);
                EXPECT_GT(r.width, gui.TextSize(e.label, words).x * shape.scale) << e.label;
                EXPECT_GT(r.x, lastRight) << e.label;
                lastRight = r.x + r.width;
            } else {
                EXPECT_NEAR(r.width, e.width * shape.scale, 1e-3f) << e.label;
            }
        }
        // The right-hand column starts 100 units from the edge, so on a 1280-wide screen the row
        // has to end before x = 1180.
        EXPECT_LT(lastRight, float(shape.width) - 100.0f * shape.scale)
            << "the view buttons end before the right-hand column";
    }
}

TEST_F(PaletteEditor, ATapOnTheVisibleLettersOfPerspectivePressesIt) {
    Open();
    // Turns the orthographic flag on first, so that finding it off at the end can be credited to
    // the tap.
    Press("Top");
    const engine::GuiRect r = Button("Perspective");
    // Near the end of the word, where a button 100 units wide ended long before.
    Tap({r.x + r.width - 20.0f, float(app->screen().height) - (r.y + r.height / 2)});
    EXPECT_FALSE(BuildMaterials::lookingOrtographic);
}

TEST_F(PaletteEditor, EachSizeButtonCreatesAnUnselectedBoxAtTheSpawnPoint) {
    Open();
    const std::pair<const char*, Vec3> sizes[] = {
        {"small", {30, 6, 6}}, {"mid", {60, 12, 12}}, {"big", {100, 20, 20}}};
    int made = 0;
    for (const auto& [button, scale] : sizes) {
        engine::Entity* box = Create(button);
        ASSERT_NE(box, nullptr) << button;
        EXPECT_TRUE(Near(box->transform().position(), {-50, 50, 0})) << button;
        EXPECT_TRUE(Near(box->transform().localScale(), scale)) << button;
        EXPECT_TRUE(SameTurn(box->transform().rotation(), engine::Quat(1, 0, 0, 0))) << button;
        EXPECT_EQ(box->tag(), "Unselected") << button;
        EXPECT_NE(box->GetComponent<game::controllingBuildingMaterials>(), nullptr) << button;
        // A box gets its body at finish; with one from the start it would fall while the player is
        // still building.
        EXPECT_EQ(box->GetComponent<engine::Rigidbody>(), nullptr) << button;
        ASSERT_NE(Material("Concretepattern09"), nullptr) << "the content has the material";
        EXPECT_EQ(MaterialOf(*box), Material("Concretepattern09")) << button;
        // The creation count goes up by one per box whatever its size, so the three buttons share
        // one count.
        EXPECT_EQ(editor->maxPart, ++made);
    }
}

TEST_F(PaletteEditor, TheTwoHundredFirstCreationMakesNothingEvenAfterDeletions) {
    Open();
    // These boxes pile up at the same spawn point, so a press there can take one of them and leave
    // the others unselected.
    for (int i = 0; i < 150; ++i) Press("small");
    // Drag one box off the pile and delete it: the count of creations does not go down.
    SetAside({-300, 0});
    ASSERT_EQ(app->FindAllWithTag("Selected").size(), 1u);
    Press("delete");
    ASSERT_EQ(Boxes().size(), 149u);
    // Brings the creations to exactly 150 + 50 = 200, while the deletion leaves 199 boxes. A limit
    // based on the boxes present would still let one more through.
    for (int i = 0; i < 50; ++i) Press("mid");
    EXPECT_EQ(editor->maxPart, 200);
    EXPECT_EQ(Boxes().size(), 199u);
    // Tries each size, since the limit has to hold for the three buttons alike.
    for (const char* size : {"small", "mid", "big"}) {
        Press(size);
        EXPECT_EQ(Boxes().size(), 199u) << size << " after 200 creations";
    }
    EXPECT_EQ(editor->maxPart, 200);
}

TEST_F(PaletteEditor, PressingSelectsAndTheSelectionAddsUp) {
    Open();
    engine::Entity* a = Create("small");
    SetAside({-300, 0});  // a is selected on the way
    // Created after a was dragged off, so the two do not overlap and each can be tapped on its
    // own.
    engine::Entity* b = Create("small");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Selected");
    EXPECT_EQ(MaterialOf(*a), Material("selected"));
    EXPECT_EQ(b->tag(), "Unselected");

    TapBox(*a);  // pressed again: stays selected
    EXPECT_EQ(a->tag(), "Selected");
    EXPECT_EQ(MaterialOf(*a), Material("selected"));
    // Tapping b adds it to the selection; a has to keep its tag, because selecting one box does
    // not release another.
    TapBox(*b);
    EXPECT_EQ(a->tag(), "Selected");
    EXPECT_EQ(b->tag(), "Selected");
    EXPECT_EQ(MaterialOf(*b), Material("selected"));
    // The component keeps the hit from the press that selected its box, so its collider is set by
    // now.
    EXPECT_NE(b->GetComponent<game::controllingBuildingMaterials>()->hit.collider.get(), nullptr);
}

TEST_F(PaletteEditor, DraggingKeepsThePressedPointUnderThePointerAndATapMovesNothing) {
    Open();
    for (const char* view : {"Perspective", "Top", "Front"}) {
        SCOPED_TRACE(view);
        Press(view);
        engine::Camera* camera = engine::Camera::main();
        engine::Entity* box = Create("small");
        ASSERT_NE(box, nullptr);
        const Vec3 start = box->transform().position();
        // Off the centre: a third of the way to the box's right end as the camera sees it.
        const Vec2 grab = OnScreen(start) + (OnScreen(start + Vec3(10, 0, 0)) - OnScreen(start));
        // Casts the same ray the pointer gives, to learn which world point of the box lies under
        // the finger. It also proves that the grab point is on this box, without which the drag
        // would test nothing.
        auto hit = engine::Physics::Raycast(camera->ScreenPointToRay(grab));
        ASSERT_TRUE(hit && &hit->collider->entity() == box);
        const Vec3 pressed = hit->point;

        // A box that snapped its centre to the pointer would jump here, because the grab point is
        // not aimed at the centre.
        Tap(grab);
        EXPECT_EQ(box->tag(), "Selected") << "the tap selects";
        EXPECT_TRUE(Near(box->transform().position(), start)) << "and moves nothing";

        const Vec2 to = grab + Vec2(-250, -120);
        Drag(grab, to, 12);
        const Vec3 moved = box->transform().position() - start;
        // The box does not turn while dragged, so the pressed point travels by the same vector as
        // the position, and their sum is where that point is now.
        const Vec3 end = camera->WorldToScreenPoint(pressed + moved);
        EXPECT_NEAR(end.x, to.x, 0.5f);
        EXPECT_NEAR(end.y, to.y, 0.5f);
        // The z of a screen point is its depth from the camera, so equal depths mean the box slid
        // in a plane facing the camera.
        EXPECT_NEAR(camera->WorldToScreenPoint(box->transform().position()).z,
                    camera->WorldToScreenPoint(start).z, 1e-2f)
            << "parallel to the screen";
        // Guards against a box that stayed still, which would meet the depth check without being
        // dragged at all.
        EXPECT_GT(glm::length(moved), 5.0f);
        EXPECT_TRUE(SameTurn(box->transform().rotation(), engine::Quat(1, 0, 0, 0)));
        // The dragged box is still selected, so this removes it and leaves the spawn point free
        // for the next view.
        Press("delete");
    }
}

TEST_F(PaletteEditor, ASecondFingerPressesAButtonWhileTheFirstHoldsABox) {
    Open();
    engine::Entity* box = Create("small");
    ASSERT_NE(box, nullptr);
    // Becomes null when the entity is destroyed, whereas the plain pointer would dangle; after the
    // delete below, the box is looked at through this alone.
    engine::Ref<engine::Entity> boxRef(box);
    // Finger number 1, next to the fixture's own finger, so the two can be down at once.
    engine::ScriptedInput second(*app->GetSystem<engine::Input>(), 1);
    const Vec2 at = OnScreen(box->transform().position());
    finger->Press(at);
    app->StepFrame();
    finger->MoveTo(at + Vec2(-40, 0));
    app->StepFrame();
    ASSERT_EQ(box->tag(), "Selected");
    const Vec2 del = CentreOf(Button("delete"));
    second.Press(del);
    app->StepFrame();
    second.Release(del);
    app->StepFrame();
    EXPECT_EQ(boxRef.get(), nullptr) << "Delete took the held box";
    // The first finger goes on dragging after its box is gone, so the drag must cope with a held
    // box that no longer exists.
    finger->MoveTo(at + Vec2(-80, 0));
    app->StepFrame();
    finger->Release();
    app->StepFrame();

    // And the other way round: a finger held on a button does not keep a second one from
    // pressing another, and is itself let go over nothing.
    Press("Top");
    ASSERT_TRUE(BuildMaterials::lookingOrtographic);
    finger->Press(CentreOf(Button("small")));
    app->StepFrame();
    second.Press(CentreOf(Button("Perspective")));
    app->StepFrame();
    second.Release();
    app->StepFrame();
    EXPECT_FALSE(BuildMaterials::lookingOrtographic);
    // A button acts when the finger is let go over it. This release is far from Small, so no box
    // may appear.
    finger->Release(Vec2(640, 300));
    app->StepFrame();
    EXPECT_TRUE(Boxes().empty()) << "Small was let go off it";
}

TEST_F(PaletteEditor, TheViewsLookAtTheMiddleOfTheBoxesStraightDownLevelOrFromAbove) {
    Open();
    ASSERT_NE(Create("big"), nullptr);
    SetAside({-200, -150});
    ASSERT_NE(Create("small"), nullptr);
    SetAside({250, 60});
    Press("deselect");
    // An inside-out placeholder: the first box's bounds replace it, and later ones widen the
    // result corner by corner.
    engine::Bounds built = engine::Bounds::FromMinMax(Vec3(1e9f), Vec3(-1e9f));
    bool first = true;
    for (engine::Entity* e : Boxes()) {
        const engine::Bounds b = e->GetComponent<engine::MeshRenderer>()->bounds();
        built = first ? b
                      : engine::Bounds::FromMinMax(glm::min(built.min(), b.min()),
                                                   glm::max(built.max(), b.max()));
        first = false;
    }
    // Directions the camera must face. Perspective looks along -x, -y and +z in equal parts, so
    // the camera stands to the right of the boxes, above and in front of them.
    const struct {
        const char* button;
        Vec3 forward;
    } views[] = {{"Top", {0, -1, 0}},
                 {"Side", {0, 0, 1}},
                 {"Front", {-1, 0, 0}},
                 {"Perspective", glm::normalize(Vec3(-1, -1, 1))}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.button);
        Press(v.button);
        // The views aim at the middle of the joint bounds, not at the average of the positions, so
        // a big box and a small one shift it by their extents.
        EXPECT_TRUE(Near(app->Find("Target")->transform().position(), built.center, 1e-2f))
            << "Target at the middle of the boxes";
        const engine::Camera& camera = *engine::Camera::main();
        EXPECT_TRUE(Near(camera.transform().forward(), v.forward));
        // Every corner of every box is on the screen.
        for (engine::Entity* e : Boxes()) {
            const engine::Bounds b = e->GetComponent<engine::MeshRenderer>()->bounds();
            // The three bits of c pick the larger or smaller bound for x, y and z: c = 5 (binary
            // 101) gives max x, min y, max z.
            for (int c = 0; c < 8; ++c) {
                const Vec3 corner(c & 1 ? b.max().x : b.min().x, c & 2 ? b.max().y : b.min().y,
                                  c & 4 ? b.max().z : b.min().z);
                const Vec3 s = camera.WorldToScreenPoint(corner);
                // A point behind the camera can still map to coordinates inside the screen, so the
                // depth is checked as well.
                EXPECT_GT(s.z, 0.0f);
                EXPECT_TRUE(s.x >= 0 && s.x <= 1280 && s.y >= 0 && s.y <= 720)
                    << s.x << ", " << s.y;
            }
        }
    }
}

TEST_F(PaletteEditor, TurningIsAboutTheBoxsOwnAxes) {
    const struct {
        std::vector<const char*> presses;
        engine::Quat expected;
    } cases[] = {
        {{"flipl2"}, Turn(90, {0, 0, 1})},
        {{"flipl2", "flipl2"}, Turn(180, {0, 0, 1})},
        // After the left turn the box's own y axis is the world's -x: the right turn is about it.
        {{"flipl2", "flipr2"}, Turn(90, {0, 0, 1}) * Turn(90, {0, 1, 0})},
        {{"flipr2", "flipl2"}, Turn(90, {0, 1, 0}) * Turn(90, {0, 0, 1})},
    };
    Open();
    for (const auto& c : cases) {
        engine::Entity* turned = Create("mid");
        // Leaves the mid box selected and clear of the spawn point, so the small one made next
        // stays unselected and shows whether turning reaches too far.
        SetAside({300, 0});
        engine::Entity* still = Create("small");
        ASSERT_TRUE(turned && still);
        std::string seq;
        for (const char* p : c.presses) {
            Press(p);
            seq += std::string(p) + " ";
        }
        // Multiplying a new turn on the right applies it about the box's own axes. Turning about
        // the world's axes would swap the results of the last two cases, so their differing orders
        // tell the two apart.
        EXPECT_TRUE(SameTurn(turned->transform().rotation(), c.expected)) << seq;
        EXPECT_TRUE(SameTurn(still->transform().rotation(), engine::Quat(1, 0, 0, 0)))
            << "an unselected box turned after " << seq;
        // Deletes the turned box, which is the selected one; the other has to be tapped first
        // before a second delete can take it. The next case then starts empty.
        Press("delete");
        TapBox(*still);
        Press("delete");
        ASSERT_TRUE(Boxes().empty());
    }
}

TEST_F(PaletteEditor, DeselectUnselectsEverySelectedBoxAndNothingElse) {
    Open();
    engine::Entity* a = Create("small");
    Press("deselect");  // nothing selected: nothing changes
    EXPECT_EQ(a->tag(), "Unselected");
    EXPECT_EQ(MaterialOf(*a), Material("Concretepattern09"));

    SetAside({-300, 0});
    engine::Entity* b = Create("mid");
    ASSERT_TRUE(a && b);
    TapBox(*b);
    // Two selected boxes are needed, since with one a deselect that stops after the first would
    // pass.
    ASSERT_EQ(app->FindAllWithTag("Selected").size(), 2u);
    Press("deselect");
    for (engine::Entity* e : {a, b}) {
        EXPECT_EQ(e->tag(), "Unselected");
        EXPECT_EQ(MaterialOf(*e), Material("Concretepattern09"));
    }
}

TEST_F(PaletteEditor, FinishDropsTheUnselectedBoxesOnceAndBringsOutTheFireControl) {
    Open();
    engine::Entity* kept = Create("small");
    // The drag leaves this box selected, which is what exempts it from falling; the next one stays
    // unselected at the spawn point.
    SetAside({-300, 0});
    engine::Entity* falling = Create("mid");
    ASSERT_TRUE(kept && falling);
    const Vec3 keptAt = kept->transform().position();

    Press("finish");
    EXPECT_TRUE(BuildMaterials::buildingFinished);
    EXPECT_FLOAT_EQ(app->time().timeScale, 1.7f);
    ASSERT_NE(editor->bomb.get(), nullptr);
    EXPECT_TRUE(editor->bomb->activeSelf());
    // Looked up with Find this time, in contrast to the opening test, where the cannon is still
    // inactive.
    ASSERT_NE(app->Find("Cylinder"), nullptr) << "the cannon came out";
    EXPECT_EQ(kept->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(falling->GetComponents<engine::Rigidbody>().size(), 1u);
    // The unselected box is still there on the second press, so finish must not add a body to it
    // again.
    Press("finish");
    EXPECT_EQ(falling->GetComponents<engine::Rigidbody>().size(), 1u) << "a second body";

    // At 60 frames a second and a time scale of 1.7 this is about 5.7 game seconds, time enough
    // for the box to land.
    app->RunFrames(200);
    EXPECT_TRUE(Near(kept->transform().position(), keptAt)) << "a selected box stays put";
    // Measured at the box's centre: the mid box is 12 high, so lying flat it rests about 6 above
    // the ground, between the two limits.
    EXPECT_LT(falling->transform().position().y, 10.0f) << "it fell to the ground";
    EXPECT_GT(falling->transform().position().y, 0.0f) << "and lies on it";
    EXPECT_EQ(Create("small"), nullptr) << "a finished building takes no new boxes";
}

TEST_F(PaletteEditor, FinishWithNoBoxesChangesOnlyTheFlagTheFireControlAndTheTimeScale) {
    Open();
    engine::Camera* camera = engine::Camera::main();
    const Vec3 cameraAt = camera->entity().transform().position();
    // Counted after opening, when the fire control and cannon already exist but are inactive;
    // finish switches them on and creates nothing.
    const size_t entities = app->activeScene().entities().size();
    Press("finish");
    EXPECT_TRUE(BuildMaterials::buildingFinished);
    EXPECT_TRUE(editor->bomb->activeSelf());
    EXPECT_FLOAT_EQ(app->time().timeScale, 1.7f);
    EXPECT_EQ(editor->maxPart, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(app->activeScene().entities().size(), entities);
    EXPECT_TRUE(Near(camera->entity().transform().position(), cameraAt));
}

TEST_F(PaletteEditor, AfterFinishPressesAndDragsDoNothingButDeleteAndTheViewsStillWork) {
    Open();
    engine::Entity* selected = Create("small");
    SetAside({-300, 0});
    engine::Entity* other = Create("small");
    SetAside({300, 0});
    ASSERT_TRUE(selected && other);
    engine::Ref<engine::Entity> selectedRef(selected);
    // Both boxes are selected from being dragged, so the selection is cleared and one box tapped
    // again to get one of each kind.
    Press("deselect");
    TapBox(*selected);
    ASSERT_EQ(selected->tag(), "Selected");
    ASSERT_EQ(other->tag(), "Unselected");
    Press("finish");
    app->time().timeScale = 0.0f;  // the fallen box holds still for the presses

    // A selected box without a body, and an unselected one: neither moves nor changes tag.
    for (engine::Entity* box : {selected, other}) {
        const Vec3 at = box->transform().position();
        // Covers both reasons a box could move: the selected one has no body to hold it, and the
        // unselected one would change its tag if the press still selected.
        Drag(OnScreen(at), OnScreen(at) + Vec2(150, -60));
        EXPECT_TRUE(Near(box->transform().position(), at)) << box->tag();
    }
    EXPECT_EQ(selected->tag(), "Selected");
    EXPECT_EQ(other->tag(), "Unselected");
    EXPECT_EQ(MaterialOf(*other), Material("Concretepattern09"));

    // Perspective sits between orthographic views, so the flag has to change in both directions
    // after finish.
    for (const char* view : {"Top", "Side", "Perspective", "Front"}) {
        Press(view);
        EXPECT_EQ(BuildMaterials::lookingOrtographic, std::string(view) != "Perspective") << view;
    }
    Press("delete");
    EXPECT_EQ(selectedRef.get(), nullptr) << "the selected box is gone";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], other);
}

TEST_F(PaletteEditor, APressOnAButtonDoesNotReachTheBoxBehindIt) {
    Open();
    engine::Entity* box = Create("small");
    ASSERT_NE(box, nullptr);
    const Vec2 deleteButton = CentreOf(Button("delete"));
    // Brings the box behind the button by letting go over it. That release does not press Delete,
    // because the touch began on the box.
    Drag(OnScreen(box->transform().position()), deleteButton, 20);
    Press("deselect");
    ASSERT_EQ(box->tag(), "Unselected");
    // Without the button, a press here would hit the box; this check keeps the test from passing
    // merely because nothing lies there.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Camera::main()->ScreenPointToRay(deleteButton)))
        << "the box lies behind the Delete button";

    const Vec3 at = box->transform().position();
    Drag(deleteButton, deleteButton + Vec2(0, -200));  // a press and drag that begin on Delete
    // A full press this time. With nothing selected Delete removes nothing, but a press that got
    // through would select the box first and so lose it.
    Press("delete");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(box->tag(), "Unselected");
    EXPECT_TRUE(Near(box->transform().position(), at));
}

TEST_F(PaletteEditor, LeavingAfterFinishPutsTheTimeBackToNormal) {
    Open();
    Press("finish");
    ASSERT_FLOAT_EQ(app->time().timeScale, 1.7f);
    app->LoadScene(std::string_view("Elsewhere"));
    app->StepFrame();
    EXPECT_FLOAT_EQ(app->time().timeScale, 1.0f);

    // Leaving without finishing leaves the time scale to the editor's neighbours.
    Open();
    // Differs from both 1 and 1.7, so it would show if leaving wrote either value.
    app->time().timeScale = 0.5f;
    app->LoadScene(std::string_view("Elsewhere"));
    app->StepFrame();
    EXPECT_FLOAT_EQ(app->time().timeScale, 0.5f);
}

TEST_F(PaletteEditor, TheBuildScenesPaletteButtonLeadsHereAndTheBuildButtonBack) {
    // Registers the real build scene beside the editor, since the two buttons load each other's
    // scene by name.
    app->AddNamedScene("Build Scene", game::BuildBuildScene);
    app->LoadScene(std::string_view("Build Scene"));
    app->RunFrames(2);
    TapWidget("InstructionCloseButton");
    TapWidget("PaletteButton");
    app->StepFrame();
    ASSERT_EQ(app->activeScene().name(), "Palette Editor");
    // Gives the newly loaded editor a frame to set up before its own button is tapped.
    app->StepFrame();
    TapWidget("BuildButton");
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Build Scene");
}

}  // namespace
