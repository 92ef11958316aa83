/*
 * Checks that an open game-services overlay takes taps, drags and keys away from the game beneath
 * it. A button filling the screen counts the clicks that get through, so a count of zero shows
 * that the overlay kept the input. The tests also cover fingers that are down while the overlay
 * opens or closes, where press and release fall on different sides of the change.
 */
#include "UiTest.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/OverlayLayout.h"

using namespace engine;

// A full-screen button under a game-services screen: the overlay takes the pointer the same way
// in every front end, since the capture sits in the engine's input.
class OverlayInputTest : public UiTest {
protected:
    OverlayInputTest() : services(GameServices::Of(*app)) {
        Entity& e = widgets::CreateButton(root(), "Under", "", Vec2(0.0f), Vec2(1280, 720));
        e.GetComponent<Button>()->onClick.Add([this] { ++clicks; });
        services.SignIn("player");
        app->StepFrame();
    }
    void Open() {
        services.ShowAchievementsUI();
        // A fatal check returns from this helper, not from the test that called it.
        ASSERT_TRUE(services.overlay().visible());
    }
    // Looks the button up in the layout for a 1280 by 720 screen, which has to match the app's
    // screen for the point to land on it. An unknown label records a failure and yields the
    // origin, since a fatal check cannot be used in a function that returns a value.
    Vec2 ButtonCentre(const std::string& label) {
        OverlayLayout l = OverlayLayout::For(services.overlay(), 1280, 720);
        for (const auto& b : l.buttons)
            if (b.label == label) return b.rect.center();
        ADD_FAILURE() << "no button " << label;
        return {};
    }
    GameServices& services;
    int clicks = 0;
};

TEST_F(OverlayInputTest, ATapOnItsCloseButtonClosesItAndNothingReachesTheGame) {
    Open();
    Tap(At(500, 300));  // on the veil, off its buttons
    EXPECT_TRUE(services.overlay().visible());
    EXPECT_EQ(clicks, 0);
    Tap(ButtonCentre(Overlay::kCloseLabel));
    EXPECT_FALSE(services.overlay().visible());
    EXPECT_EQ(clicks, 0) << "the tap went through the overlay to the game";
    Tap(At(0, 0));  // the game has the pointer again
    EXPECT_EQ(clicks, 1);
}

TEST_F(OverlayInputTest, APressThatStartsOffTheButtonDoesNotPressIt) {
    Open();
    Vec2 close = ButtonCentre(Overlay::kCloseLabel);
    // The finger is let go over the close button but went down on the veil.
    Drag(At(-500, 300), close, 3);
    EXPECT_TRUE(services.overlay().visible()) << "only a press that went down on it counts";
    // Moving 4 pixels between press and release still counts as a press of the button.
    Drag(close, close + Vec2(4.0f, 0.0f), 2);
    EXPECT_FALSE(services.overlay().visible());
    EXPECT_EQ(clicks, 0);
}

TEST_F(OverlayInputTest, EscapeClosesItWithoutReachingTheGame) {
    Open();
    finger->KeyDown(Key::Escape);
    app->StepFrame();
    EXPECT_FALSE(services.overlay().visible());
    // The overlay used up the key in this same frame, so the game's query does not see it.
    EXPECT_FALSE(Input::Get()->GetKeyDown(Key::Escape));
    finger->KeyUp(Key::Escape);
    app->StepFrame();
}

TEST_F(OverlayInputTest, AFingerTheGameHeldBeforeItOpenedIsReleasedForTheGame) {
    finger->Press(At(0, 0));
    app->StepFrame();
    ASSERT_TRUE(Input::Get()->pointerHeld());
    // The finger is already down on the game's button when the overlay appears.
    Open();
    finger->MoveTo(At(10, 0));
    app->StepFrame();
    // The pointer is still listed for the game, but its 10 pixel move is withheld.
    ASSERT_NE(Input::Get()->FindPointer(0), nullptr);
    EXPECT_EQ(Input::Get()->FindPointer(0)->delta, Vec2(0.0f)) << "it dragged under the overlay";
    finger->Release(At(10, 0));
    app->StepFrame();
    EXPECT_FALSE(Input::Get()->pointerHeld()) << "the game would keep a finger that has gone";
    EXPECT_FALSE(events().pressing());
    // This release belongs to a press made before the overlay opened, so it must not act on the
    // overlay.
    EXPECT_TRUE(services.overlay().visible());
}

TEST_F(OverlayInputTest, AReleaseAfterTheOverlayClosedStaysWithTheOverlay) {
    Open();
    finger->Press(At(0, 0));
    app->StepFrame();
    // Closed from code while the finger is still down. The overlay took the press, so the release
    // is kept from the game too; otherwise the button would see half a tap.
    services.overlay().Close();
    finger->Release(At(0, 0));
    app->StepFrame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Input::Get()->pointerUp());
}
