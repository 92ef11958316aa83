// SDL's events as engine input: no window needed, the translation is plain data.
#include <gtest/gtest.h>

#include "app/window/SdlInput.h"

namespace tests::window {
namespace {

using engine::InputEvent;
using Type = engine::InputEvent::Type;

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for a move, button for a press or release. For a move the button argument is dropped. Passing
// SDL_TOUCH_MOUSEID as which marks the event as one SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, with y growing downwards, unlike the
// points that Mouse takes.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

// A nonzero repeat marks a key-down that the system sends while the key is held. Only the keycode
// is filled in; the scancode stays zero.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    // A high-DPI window: 640 × 360 points drawn on 1280 × 720 pixels.
    void SetUp() override { input.SetSizes(640, 360, 1280, 720); }
    // Built anew for each test and sized in SetUp, so nothing carries over from one test to
    // another.
    game::window::SdlInput input;
};

// Points are doubled to pixels (1280 / 640) and y is flipped. The move to (100, 50) becomes x =
// 200 and y = 720 - 100 = 620.
TEST_F(SdlInputTest, PointerEventsArePixelsFromTheBottomLeft) {
    struct Case {
        SDL_Event event;
        Type type;
        engine::Vec2 position;
        // For a move Primary is expected although the SDL event names no button.
        engine::PointerButton button;
    } cases[] = {
        {Mouse(SDL_MOUSEBUTTONDOWN, 0, 0),
         Type::PointerDown,
         {0.0f, 720.0f},
         engine::PointerButton::Primary},
        {Mouse(SDL_MOUSEBUTTONUP, 320, 180),
         Type::PointerUp,
         {640.0f, 360.0f},
         engine::PointerButton::Primary},
        {Mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_BUTTON_RIGHT),
         Type::PointerDown,
         {1280.0f, 0.0f},
         engine::PointerButton::Secondary},
        {Mouse(SDL_MOUSEMOTION, 100, 50),
         Type::PointerMove,
         {200.0f, 620.0f},
         engine::PointerButton::Primary},
    };
    for (const Case& c : cases) {
        auto out = input.Translate(c.event);
        // An assertion that stops the test, since the next lines read out[0].
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, c.type);
        EXPECT_EQ(out[0].position, c.position);
        EXPECT_EQ(out[0].button, c.button);
    }
}

// SDL can report a touch a second time as a mouse event; passing both on would make one tap act
// twice.
TEST_F(SdlInputTest, TouchesComeOnlyAsFingersNotAsTheirMouseCopies) {
    EXPECT_TRUE(
        input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID))
            .empty());
    EXPECT_TRUE(input.Translate(Mouse(SDL_MOUSEMOTION, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID))
                    .empty());
    // This one comes from a real mouse (which is 0), so it is the middle button that yields no
    // event.
    EXPECT_TRUE(input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE)).empty());
    struct Case {
        SDL_Event event;
        Type type;
        // Fractions scale straight to pixels: 0.25 gives x = 0.25 * 1280 = 320 and y = 720 - 0.25
        // * 720 = 540.
        engine::Vec2 position;
        // Finger 9 lifts without an earlier touch down and must still come through with its id.
        int id;
    } cases[] = {
        {Finger(SDL_FINGERDOWN, 0.25f, 0.25f, 3), Type::TouchDown, {320.0f, 540.0f}, 3},
        {Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 3), Type::TouchMove, {640.0f, 360.0f}, 3},
        {Finger(SDL_FINGERUP, 1.0f, 1.0f, 9), Type::TouchUp, {1280.0f, 0.0f}, 9},
    };
    for (const Case& c : cases) {
        auto out = input.Translate(c.event);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, c.type);
        EXPECT_EQ(out[0].position, c.position);
        EXPECT_EQ(out[0].touchId, c.id);
    }
}

TEST_F(SdlInputTest, KeysTheGameKnowsAndNoRepeats) {
    struct Case {
        SDL_Keycode sdl;
        engine::Key key;
    } cases[] = {{SDLK_ESCAPE, engine::Key::Escape},   {SDLK_AC_BACK, engine::Key::Escape},
                 {SDLK_LEFT, engine::Key::Left},       {SDLK_RIGHT, engine::Key::Right},
                 {SDLK_UP, engine::Key::Up},           {SDLK_DOWN, engine::Key::Down},
                 {SDLK_SPACE, engine::Key::Space},     {SDLK_RETURN, engine::Key::Return},
                 {SDLK_KP_ENTER, engine::Key::Return}, {SDLK_BACKSPACE, engine::Key::Backspace},
                 {SDLK_TAB, engine::Key::Tab}};
    for (const Case& c : cases) {
        auto down = input.Translate(Key(SDL_KEYDOWN, c.sdl));
        auto up = input.Translate(Key(SDL_KEYUP, c.sdl));
        ASSERT_EQ(down.size(), 1u) << c.sdl;
        ASSERT_EQ(up.size(), 1u) << c.sdl;
        EXPECT_EQ(down[0].type, Type::KeyDown);
        EXPECT_EQ(up[0].type, Type::KeyUp);
        EXPECT_EQ(down[0].key, c.key);
        // Sent after the key's release, so the repeat flag alone must be enough to drop it.
        EXPECT_TRUE(input.Translate(Key(SDL_KEYDOWN, c.sdl, 1)).empty())
            << "a held key repeats " << c.sdl;
    }
    // A key outside the table gives no event at all.
    EXPECT_TRUE(input.Translate(Key(SDL_KEYDOWN, SDLK_q)).empty());
}

TEST_F(SdlInputTest, TypedTextBecomesCodePoints) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, so each encoded length is covered,
    // and the last needs more than 16 bits.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "aç€😀");
    auto out = input.Translate(e);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].character, U'a');
    EXPECT_EQ(out[1].character, U'ç');
    EXPECT_EQ(out[2].character, U'€');
    EXPECT_EQ(out[3].character, U'😀');
    for (const InputEvent& ev : out) EXPECT_EQ(ev.type, Type::Text);
}

}  // namespace
}  // namespace tests::window
