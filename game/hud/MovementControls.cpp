/*
 * Builds two alternative sets of movement controls, four arrow buttons and a joystick, around one
 * centre and anchored at one corner. Everything is created inactive, so the caller has to switch
 * one set on. The returned struct holds plain pointers to components that belong to their
 * entities, so they are good only while those entities live.
 */
#include "game/hud/MovementControls.h"

#include "engine/core/Entity.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;

FixedJoystick& BuildJoystick(Pictures& pictures, engine::Transform& root,
                             const MovementControlsLayout& layout) {
    Entity& stick =
        engine::widgets::CreatePanel(root, "Joystick", layout.centre, Vec2(layout.stickSize));
    stick.SetActive(false);
    ui::Anchor(stick, layout.corner);
    auto& base = stick.AddComponent<engine::Image>();
    base.picture = pictures.Find("joystick_base");
    // Without its picture the base is a faint white square, still visible but not hiding the level
    // behind it.
    if (!base.picture) base.color = Color(1.0f, 1.0f, 1.0f, 0.35f);
    const char* names[] = {"JoystickFocusTL", "JoystickFocusTR", "JoystickFocusBL",
                           "JoystickFocusBR"};
    // A marker is half the stick wide and sits a quarter of it off the centre both ways, so the
    // four tile the base exactly: for a stick of 280 they are 140 wide and centred 70 out.
    const float quarter = layout.stickSize * 0.25f;
    const Vec2 offsets[] = {
        {-quarter, quarter}, {quarter, quarter}, {-quarter, -quarter}, {quarter, -quarter}};
    Entity* markers[4];
    for (int i = 0; i < 4; ++i) {
        markers[i] =
            &ui::CreatePicture(stick.transform(), names[i], nullptr, offsets[i],
                               Vec2(layout.stickSize * 0.5f), Color(1.0f, 0.9f, 0.3f, 0.45f));
        markers[i]->SetActive(false);
    }
    Entity& handle =
        ui::CreatePicture(stick.transform(), "Handle", pictures.Find("joystick_knob"), Vec2(0.0f),
                          Vec2(layout.knobSize), Color(1.0f, 1.0f, 1.0f, 0.8f));
    auto& joystick = stick.AddComponent<FixedJoystick>();
    joystick.handle = handle.GetComponent<engine::RectTransform>();
    // The indices follow the order of the names and offsets above; reordering one array means
    // reordering all three.
    joystick.joystickFocusTL = markers[0];
    joystick.joystickFocusTR = markers[1];
    joystick.joystickFocusBL = markers[2];
    joystick.joystickFocusBR = markers[3];
    return joystick;
}

}  // namespace

MovementControls BuildMovementControls(Pictures& pictures, engine::Transform& root,
                                       const MovementControlsLayout& layout) {
    // The order of this table is the order of the returned buttons, which callers may index as
    // left, right, up, down.
    struct Arrow {
        const char* name;
        const char* picture;
        const char* label;
        MovementButtonDirection direction;
        Vec2 towards;
    } arrows[] = {
        {"LeftButton", "arrow_left", "<", MovementButtonDirection::Left, {-1.0f, 0.0f}},
        {"RightButton", "arrow_right", ">", MovementButtonDirection::Right, {1.0f, 0.0f}},
        {"UpButton", "arrow_up", "^", MovementButtonDirection::Up, {0.0f, 1.0f}},
        {"DownButton", "arrow_down", "v", MovementButtonDirection::Down, {0.0f, -1.0f}},
    };
    MovementControls controls;
    for (const Arrow& a : arrows) {
        // With the default spacing and size of 100, the left button covers x from -150 to -50 and
        // the up button y from 50 to 150 about the centre, so neighbours meet only at their
        // corners.
        auto& button = ui::CreatePictureButton<MovementButton>(
            root, a.name, pictures.Find(a.picture), a.label,
            layout.centre + a.towards * layout.buttonSpacing, Vec2(layout.buttonSize),
            layout.buttonFallback);
        button.buttonDirection = a.direction;
        ui::Anchor(button.entity(), layout.corner);
        button.entity().SetActive(false);
        controls.buttons.push_back(&button);
    }
    controls.joystick = &BuildJoystick(pictures, root, layout);
    return controls;
}

}  // namespace game
