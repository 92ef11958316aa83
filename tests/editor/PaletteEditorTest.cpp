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

namespace {

using engine::Vec2;
using engine::Vec3;
using game::BuildMaterials;

constexpr float kEps = 1e-3f;

bool Near(Vec3 a, Vec3 b, float eps = kEps) {
    return glm::length(a - b) <= eps;
}
// Two rotations that turn every point alike (q and -q are the same turn).
bool SameTurn(engine::Quat a, engine::Quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between the turns, so
    // this bound lets through turns up to about 1.6 degrees apart.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-4f;
}
engine::Quat Turn(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

using PaletteEditor = PaletteTest;

TEST_F(PaletteEditor, OpensUnfinishedWithTheFireControlPutAway) {
    // As on a second visit in the same run: the flags an earlier visit left behind.
    BuildMaterials::buildingFinished = true;
    // Both flags are set before Open, so the checks after it show which one opening the editor
    // clears and which it leaves alone.
    BuildMaterials::lookingOrtographic = true;
    Open();
    EXPECT_FALSE(BuildMaterials::buildingFinished);
    EXPECT_TRUE(BuildMaterials::lookingOrtographic) << "the view flag keeps its class-wide life";
    // The lookup has to find entities that are switched off, since this one and the cannon are
    // both expected to be inactive.
    engine::Entity* fire = engine::drive::FindAnyEntity(*app, "bonba");
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_EQ(editor->bomb.get(), fire);
    engine::Entity* cannon = engine::drive::FindAnyEntity(*app, "Cylinder");
    ASSERT_NE(cannon, nullptr);
    EXPECT_FALSE(cannon->activeSelf()) << "the cannon waits with its fire control";
    ASSERT_NE(Create("small"), nullptr) << "an unfinished editor creates";
}

TEST_F(PaletteEditor, DrawsTwelveButtonsWithTheRightHandColumnAtTheScreensEdge) {
    struct Expected {
        const char* label;
        float x;  // below 0: that far from the right edge
        float y, width;
        float height = 70;
    };
    const Expected buttons[] = {
        {"small", 50, 100, 70},      {"mid", 50, 180, 70},        {"big", 50, 260, 70},
        {"deselect", -100, 100, 70}, {"finish", -100, 300, 70},   {"delete", -100, 200, 70},
        {"flipl2", -100, 400, 70},   {"flipr2", -100, 500, 70},   {"Top", 200, 20, 170, 56},
        {"Side", 400, 20, 170, 56},  {"Front", 600, 20, 170, 56}, {"Perspective", 800, 20, 170, 56},
    };
    // The second width reuses the editor opened at the first, so the right-hand column has to
    // follow a change of screen width: an x of -100 means 1180 at 1280 wide and 1820 at 1920.
    for (int width : {1280, 1920}) {
        app->screen().width = width;
        if (!editor) Open();
        app->StepFrame();
        const auto& drawn = app->GetSystem<engine::GuiSystem>()->buttons();
        ASSERT_EQ(drawn.size(), std::size(buttons)) << "width " << width;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Expected& e = buttons[i];
            const float x = e.x < 0 ? float(width) + e.x : e.x;
            EXPECT_EQ(drawn[i].label, e.label) << "button " << i;
            EXPECT_EQ(drawn[i].rect, (engine::GuiRect{x, e.y, e.width, e.height}))
                << e.label << " at width " << width;
        }
    }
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
        EXPECT_EQ(box->GetComponent<engine::Rigidbody>(), nullptr) << button;
        ASSERT_NE(Material("Concretepattern09"), nullptr) << "the content has the material";
        EXPECT_EQ(MaterialOf(*box), Material("Concretepattern09")) << button;
        // maxPart counts creations whatever their size, so it goes 1, 2, 3 over the three buttons.
        EXPECT_EQ(editor->maxPart, ++made);
    }
}

TEST_F(PaletteEditor, TheTwoHundredFirstCreationMakesNothingEvenAfterDeletions) {
    Open();
    for (int i = 0; i < 150; ++i) Press("small");
    // Drag one box off the pile and delete it: the count of creations does not go down.
    SetAside({-300, 0});
    ASSERT_EQ(app->FindAllWithTag("Selected").size(), 1u);
    Press("delete");
    ASSERT_EQ(Boxes().size(), 149u);
    for (int i = 0; i < 50; ++i) Press("mid");
    // The 150 small and 50 mid creations make 200, but one box was deleted, so 199 remain. The two
    // numbers differ on purpose: a limit on the boxes present would still allow one more.
    EXPECT_EQ(editor->maxPart, 200);
    EXPECT_EQ(Boxes().size(), 199u);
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
    // New boxes appear at one fixed spawn point, so a had to be moved away first or b would lie
    // inside it and a tap could hit either.
    engine::Entity* b = Create("small");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Selected");
    EXPECT_EQ(MaterialOf(*a), Material("selected"));
    EXPECT_EQ(b->tag(), "Unselected");

    TapBox(*a);  // pressed again: stays selected
    EXPECT_EQ(a->tag(), "Selected");
    EXPECT_EQ(MaterialOf(*a), Material("selected"));
    TapBox(*b);
    EXPECT_EQ(a->tag(), "Selected");
    EXPECT_EQ(b->tag(), "Selected");
    EXPECT_EQ(MaterialOf(*b), Material("selected"));
    EXPECT_NE(b->GetComponent<game::controllingBuildingMaterials>()->hit.collider.get(), nullptr);
}

TEST_F(PaletteEditor, DraggingKeepsTheBoxAtItsDepthUnderThePointer) {
    Open();
    for (const char* view : {"Perspective", "Top", "Front"}) {
        Press(view);
        engine::Camera* camera = engine::Camera::main();
        engine::Entity* box = Create("small");
        ASSERT_NE(box, nullptr);
        const Vec3 start = box->transform().position();
        // The z of a screen point is its depth from the camera. A drag may change x and y on the
        // screen but has to leave this value as it was, in the perspective view and the
        // orthographic ones alike.
        const float depth = camera->WorldToScreenPoint(start).z;
        const Vec2 to = OnScreen(start) + Vec2(-250, -120);
        Drag(OnScreen(start), to, 12);
        const Vec3 end = camera->WorldToScreenPoint(box->transform().position());
        EXPECT_NEAR(end.z, depth, 1e-2f) << view;
        EXPECT_NEAR(end.x, to.x, 0.5f) << view;
        EXPECT_NEAR(end.y, to.y, 0.5f) << view;
        EXPECT_GT(glm::length(box->transform().position() - start), 5.0f) << view;
        EXPECT_TRUE(SameTurn(box->transform().rotation(), engine::Quat(1, 0, 0, 0))) << view;
        EXPECT_EQ(box->tag(), "Selected") << view;
        // The drag left the box selected, so Delete removes it and the spawn point is free for the
        // next view's box.
        Press("delete");
    }
}

TEST_F(PaletteEditor, TurningIsAboutTheBoxsOwnAxes) {
    // A turn about a box's own axis multiplies on the right, so each product reads in the order of
    // the presses. The last two cases press the same buttons in opposite orders and end 120
    // degrees apart, so a mix-up of own and world axes can't pass.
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
        // Dragging the box aside also selects it, which the flip buttons need. The box created
        // next stays unselected and shows that they leave such boxes alone.
        SetAside({300, 0});
        engine::Entity* still = Create("small");
        ASSERT_TRUE(turned && still);
        std::string seq;
        for (const char* p : c.presses) {
            Press(p);
            seq += std::string(p) + " ";
        }
        EXPECT_TRUE(SameTurn(turned->transform().rotation(), c.expected)) << seq;
        EXPECT_TRUE(SameTurn(still->transform().rotation(), engine::Quat(1, 0, 0, 0)))
            << "an unselected box turned after " << seq;
        // The first Delete takes the turned box, which is still selected. The other has to be
        // tapped before the second Delete can take it, and the next case then starts with no
        // boxes.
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

    // One box gets selected by a drag and the other by a tap, so Deselect is tried on both ways of
    // selecting.
    SetAside({-300, 0});
    engine::Entity* b = Create("mid");
    ASSERT_TRUE(a && b);
    TapBox(*b);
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
    // The drag leaves this box selected, and the one made after it is not. That difference alone
    // decides which of them Finish gives a body.
    SetAside({-300, 0});
    engine::Entity* falling = Create("mid");
    ASSERT_TRUE(kept && falling);
    const Vec3 keptAt = kept->transform().position();

    Press("finish");
    EXPECT_TRUE(BuildMaterials::buildingFinished);
    EXPECT_FLOAT_EQ(app->time().timeScale, 1.7f);
    ASSERT_NE(editor->bomb.get(), nullptr);
    EXPECT_TRUE(editor->bomb->activeSelf());
    ASSERT_NE(app->Find("Cylinder"), nullptr) << "the cannon came out";
    EXPECT_EQ(kept->GetComponent<engine::Rigidbody>(), nullptr);
    // The bodies are counted rather than just looked for, so that a second press of Finish adding
    // another one would show.
    EXPECT_EQ(falling->GetComponents<engine::Rigidbody>().size(), 1u);
    Press("finish");
    EXPECT_EQ(falling->GetComponents<engine::Rigidbody>().size(), 1u) << "a second body";

    // The selected box has no body, so the physics steps leave it where it is. The other starts at
    // a height of 50, so ending between 0 and 10 means it fell at least 40 and was stopped.
    app->RunFrames(200);
    EXPECT_TRUE(Near(kept->transform().position(), keptAt)) << "a selected box stays put";
    EXPECT_LT(falling->transform().position().y, 10.0f) << "it fell to the ground";
    EXPECT_GT(falling->transform().position().y, 0.0f) << "and lies on it";
    EXPECT_EQ(Create("small"), nullptr) << "a finished building takes no new boxes";
}

TEST_F(PaletteEditor, FinishWithNoBoxesChangesOnlyTheFlagTheFireControlAndTheTimeScale) {
    Open();
    engine::Camera* camera = engine::Camera::main();
    const Vec3 cameraAt = camera->entity().transform().position();
    // The fire control is already in the scene and is merely switched on by Finish, so this count
    // has to be the same afterwards.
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
    // Delete destroys the box further down, after which the raw pointer must not be used. The Ref
    // turns null instead, and the last checks rely on that.
    engine::Ref<engine::Entity> selectedRef(selected);
    // Both boxes were selected by being dragged aside. Clearing them and tapping one again leaves
    // exactly one selected and one unselected for Finish to tell apart.
    Press("deselect");
    TapBox(*selected);
    ASSERT_EQ(selected->tag(), "Selected");
    ASSERT_EQ(other->tag(), "Unselected");
    Press("finish");
    // This has to come after Finish, which sets the time scale to 1.7 itself.
    app->time().timeScale = 0.0f;  // the fallen box holds still for the presses

    // A selected box without a body, and an unselected one: neither moves nor changes tag.
    for (engine::Entity* box : {selected, other}) {
        const Vec3 at = box->transform().position();
        Drag(OnScreen(at), OnScreen(at) + Vec2(150, -60));
        EXPECT_TRUE(Near(box->transform().position(), at)) << box->tag();
    }
    EXPECT_EQ(selected->tag(), "Selected");
    EXPECT_EQ(other->tag(), "Unselected");
    EXPECT_EQ(MaterialOf(*other), Material("Concretepattern09"));

    // Perspective stands between orthographic views, so the flag has to go from true to false and
    // back to true. With it last, a flag that can't be set again would go unnoticed.
    const struct {
        const char* button;
        Vec3 at;
        bool orthographic;
    } views[] = {{"Top", {0, 10, 0}, true},
                 {"Side", {0, 4.5f, -15}, true},
                 {"Perspective", {10, 10, -10}, false},
                 {"Front", {15, 4.5f, 0}, true}};
    const Vec3 target = app->Find("Target")->transform().position();
    for (const auto& v : views) {
        Press(v.button);
        const engine::Transform& camera = engine::Camera::main()->entity().transform();
        EXPECT_TRUE(Near(camera.position(), v.at)) << v.button;
        // Each view has to aim at the Target entity from its own place, so the expected direction
        // is worked out from the two positions instead of being written down.
        EXPECT_TRUE(Near(camera.forward(), glm::normalize(target - v.at))) << v.button;
        EXPECT_EQ(BuildMaterials::lookingOrtographic, v.orthographic) << v.button;
    }

    Press("delete");
    EXPECT_EQ(selectedRef.get(), nullptr) << "the selected box is gone";
    ASSERT_EQ(Boxes().size(), 1u);
    // The unselected box survives although Finish gave it a body: Delete goes by the selection,
    // not by which boxes fell.
    EXPECT_EQ(Boxes()[0], other);
}

TEST_F(PaletteEditor, APressOnAButtonDoesNotReachTheBoxBehindIt) {
    Open();
    engine::Entity* box = Create("small");
    ASSERT_NE(box, nullptr);
    const Vec2 deleteButton = CentreOf(Button("delete"));
    // The drag brings the box behind the button but also selects it. It is deselected next, so
    // that it can be deleted later only if a press on the button selects it.
    Drag(OnScreen(box->transform().position()), deleteButton, 20);
    Press("deselect");
    ASSERT_EQ(box->tag(), "Unselected");
    // Without this check the test would pass for the wrong reason whenever the box missed the
    // button, since a press there would have nothing to hit.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Camera::main()->ScreenPointToRay(deleteButton)))
        << "the box lies behind the Delete button";

    const Vec3 at = box->transform().position();
    Drag(deleteButton, deleteButton + Vec2(0, -200));  // a press and drag that begin on Delete
    // Had the drag before this, or this press itself, got through to the box, it would now be
    // selected and deleted, or moved from its place.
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
    // A value that is neither the normal 1.0 nor the 1.7 of Finish, so that a reset on leaving
    // would show.
    app->time().timeScale = 0.5f;
    app->LoadScene(std::string_view("Elsewhere"));
    app->StepFrame();
    EXPECT_FLOAT_EQ(app->time().timeScale, 0.5f);
}

TEST_F(PaletteEditor, TheBuildScenesPaletteButtonLeadsHereAndTheBuildButtonBack) {
    // The Build Scene is registered here because the way back from the editor needs it as well as
    // the way in.
    app->AddNamedScene("Build Scene", game::BuildBuildScene);
    app->LoadScene(std::string_view("Build Scene"));
    app->RunFrames(2);
    TapWidget("InstructionCloseButton");
    TapWidget("PaletteButton");
    app->StepFrame();
    ASSERT_EQ(app->activeScene().name(), "Palette Editor");
    app->StepFrame();
    TapWidget("BuildButton");
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Build Scene");
}

}  // namespace
