#pragma once
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gui/GuiStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetFactory.h"
#include "game/ui/Pictures.h"
#include "game/ui/Theme.h"

namespace game::ui {

// The game's widgets, drawn in the Theme over the engine's widget factory, so that a scene builder
// holds only its layout. Positions and sizes are in the canvas's reference pixels, anchored at the
// parent's centre unless Anchor or Stretch moves them; a picture that is null is drawn as a plain
// rectangle of the fallback colour.

// Pins both anchors to one point of the parent, (0, 0) its bottom left and (1, 1) its top right.
void Anchor(engine::Entity& e, engine::Vec2 anchor);
// Fills the parent.
void Stretch(engine::Entity& e);

engine::Text& CreateLabel(engine::Transform& parent, std::string name, std::string text,
                          engine::Vec2 at, engine::Vec2 size, int fontSize,
                          engine::Color color = Theme::dark,
                          engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A plate's or dialog's heading.
engine::Text& CreateTitle(engine::Transform& parent, std::string name, std::string text,
                          engine::Vec2 at, engine::Vec2 size = {400.0f, 50.0f});
// A button on the theme's button picture, tinted in the theme's colour (a plain rectangle of that
// colour without the picture), with its label on it.
engine::Button& CreateTextButton(engine::Transform& parent, std::string name, std::string label,
                                 engine::Vec2 at, engine::Vec2 size,
                                 int fontSize = Theme::buttonFont);
// A text button with an icon at its left end and the label beside it; without the icon picture
// it is a plain text button.
engine::Button& CreateIconButton(engine::Transform& parent, std::string name, std::string label,
                                 std::shared_ptr<engine::Picture> icon, engine::Vec2 at,
                                 engine::Vec2 size, int fontSize = Theme::buttonFont);
// A round picture button with its label under it, for a row of icons.
engine::Button& CreateLabelledIcon(engine::Transform& parent, std::string name, std::string label,
                                   std::shared_ptr<engine::Picture> icon, engine::Vec2 at,
                                   float size, engine::Color fallback);
// A row of a list: a text button, its picture's round ends kept at any length, whose label
// starts Theme::listPadding in from its left end. Lists clone it from a template made with this
// and kept inactive.
engine::Button& CreateListButton(engine::Transform& parent, std::string name, std::string label,
                                 engine::Vec2 size, int fontSize = Theme::bodyFont);
// An image of `picture`; it lets the pointer through unless `catchesPointer`.
engine::Entity& CreatePicture(engine::Transform& parent, std::string name,
                              std::shared_ptr<engine::Picture> picture, engine::Vec2 at,
                              engine::Vec2 size, engine::Color fallback,
                              bool catchesPointer = false);
// A button drawn by its picture, or by a rectangle of `fallback` with its label when the picture
// is missing. B is Button or a class derived from it.
template <class B = engine::Button>
B& CreatePictureButton(engine::Transform& parent, std::string name,
                       std::shared_ptr<engine::Picture> picture, const std::string& label,
                       engine::Vec2 at, engine::Vec2 size, engine::Color fallback) {
    engine::Entity& e =
        engine::widgets::CreateButton<B>(parent, std::move(name), picture ? "" : label, at, size);
    auto* image = e.GetComponent<engine::Image>();
    if (picture)
        image->picture = std::move(picture);
    else
        image->color = fallback;
    auto* text = e.transform().GetChild(0).entity().GetComponent<engine::Text>();
    text->color = Theme::hudText;
    text->fontSize = Theme::hudButtonFont;
    return *e.GetComponent<B>();
}
// A panel on the "panel" picture, or on "panel_wide" for a wide strip, so that the corners keep
// their shape (plain Theme::plate without either); it catches the pointer.
engine::Entity& CreatePlate(Pictures& pictures, engine::Transform& parent, std::string name,
                            engine::Vec2 at, engine::Vec2 size);

// A tall framed gauge with ticks: the "power_frame" picture (a rectangle of Theme::gaugeBack
// without it) holding its fill `fillName`, the "power_fill" picture that warms from yellow at the
// bottom to red at the top (Theme::powerFill without it), over the whole frame. Neither catches
// the pointer. The fill is whole until its owner drives it (a slider's fill, a filled image).
struct Gauge {
    engine::Entity& frame;
    engine::Image& fill;
};
Gauge CreatePowerGauge(Pictures& pictures, engine::Transform& parent, std::string name,
                       std::string fillName, engine::Vec2 at, engine::Vec2 size);

// A dialog: a shaded layer over the whole canvas that keeps the pointer off what lies behind,
// holding a plate. The layer is what is shown and hidden; it starts shown.
struct Modal {
    engine::Entity& layer;
    engine::Transform& plate;
};
// A layer of `shade` over the whole parent that catches the pointer.
engine::Entity& CreateShade(engine::Transform& parent, std::string name,
                            engine::Color shade = Theme::shade);
// The layer is `name`, its plate `name` + "Plate".
Modal CreateModal(Pictures& pictures, engine::Transform& canvas, const std::string& name,
                  engine::Vec2 plateSize);
// A "Close" button on the dialog's plate that hides the dialog.
engine::Button& CreateCloseButton(const Modal& modal, std::string name, engine::Vec2 at);

// The look of a text button for the immediate-mode GUI pass: the text buttons' picture and
// colours, so that a GUI button looks like one made with CreateTextButton.
engine::GuiStyle GuiButtonStyle(int fontSize = Theme::buttonFont);

// A check box with its label to the right.
engine::Toggle& CreateToggle(engine::Transform& parent, std::string name, std::string label,
                             engine::Vec2 at);
// A bar that fills from the left, with a round knob at the value.
engine::Slider& CreateSlider(engine::Transform& parent, std::string name, engine::Vec2 at,
                             engine::Vec2 size);

}  // namespace game::ui
