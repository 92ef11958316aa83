#pragma once
#include "engine/core/Math.h"

namespace game {

// The game's palette and the sizes its widgets share. Scene builders take their colours from here
// rather than writing them out, so that one change restyles every menu, map, HUD and panel.
struct Theme {
    static constexpr engine::Color button{0.95f, 0.78f, 0.30f, 1.0f};  // text buttons, slider fill
    static constexpr engine::Color light{0.96f, 0.96f, 0.96f, 1.0f};   // text on dark, check boxes
    static constexpr engine::Color dark{0.20f, 0.18f, 0.22f, 1.0f};    // text on a plate
    static constexpr engine::Color plate{0.98f, 0.95f, 0.88f, 1.0f};   // a plate, no picture
    static constexpr engine::Color shade{0.0f, 0.0f, 0.0f, 0.35f};     // behind a menu dialog
    static constexpr engine::Color check{0.20f, 0.65f, 0.30f, 1.0f};
    static constexpr engine::Color track{0.35f, 0.38f, 0.45f, 1.0f};  // a slider's bar

    // The level's HUD: white on the scene, dialogs over a darker shade.
    static constexpr engine::Color hudText{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color hudShade{0.0f, 0.0f, 0.0f, 0.55f};
    // Around light words that stand on the scene itself (a bright sky, snow).
    static constexpr engine::Color hudOutline{0.05f, 0.07f, 0.12f, 0.85f};
    static constexpr engine::Color hudPanel{0.15f, 0.2f, 0.3f, 0.95f};    // a panel, no picture
    static constexpr engine::Color hudPanelText{0.3f, 0.2f, 0.1f, 1.0f};  // on the panel picture
    static constexpr engine::Color hudButton{0.25f, 0.55f, 0.85f, 1.0f};  // a button, no picture
    // The gauges, where their pictures are missing.
    static constexpr engine::Color gaugeBack{0.1f, 0.1f, 0.12f, 0.7f};
    static constexpr engine::Color progressFill{0.35f, 0.8f, 0.3f, 1.0f};
    static constexpr engine::Color powerFill{0.95f, 0.55f, 0.15f, 1.0f};
    static constexpr engine::Color goalMark{1.0f, 0.84f, 0.25f, 1.0f};

    // Pictures the widgets are drawn with, where the content has them.
    static constexpr const char* buttonPicture = "button_wide";
    static constexpr float buttonPictureEnds = 40.0f;  // its round ends, in its pixels
    static constexpr const char* platePicture = "panel";
    static constexpr const char* widePlatePicture = "panel_wide";  // strips 3:1 and wider
    static constexpr const char* knobPicture = "slider_knob";
    static constexpr engine::Color buttonText{0.36f, 0.2f, 0.05f, 1.0f};  // on the button picture

    static constexpr int titleFont = 34;
    static constexpr int buttonFont = 26;
    static constexpr int bodyFont = 24;
    static constexpr int smallFont = 22;
    static constexpr int hudButtonFont = 24;

    static constexpr engine::Vec2 dialogButton{200.0f, 60.0f};  // "Close" and its kind
    static constexpr float listPadding = 14.0f;                 // a list row's label from its ends
    static constexpr float toggleBox = 44.0f;
    static constexpr float toggleCheck = 28.0f;
    static constexpr float sliderHandle = 44.0f;  // the knob, across
};

}  // namespace game
