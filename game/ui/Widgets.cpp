/*
 * Builds widgets by calling the engine's widget factory and then restyling the components of what
 * it returns. The larger builders rest on the smaller: icon and list buttons start from
 * CreateTextButton, a modal from CreateShade and CreatePlate. Code that adjusts a button's label
 * finds it as child 0, so whatever else a button holds has to come after the label. Pictures
 * looked up through Pictures are recorded when missing; those loaded straight from the resources,
 * such as the button pill and the slider knob, are not.
 */
#include "game/ui/Widgets.h"

#include <utility>

#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace game::ui {

using engine::Color;
using engine::Entity;
using engine::Transform;
using engine::Vec2;
namespace widgets = engine::widgets;

// Changes the anchors alone, so the position given at creation is from then on measured from the
// new point. The entity must have a RectTransform.
void Anchor(Entity& e, Vec2 anchor) {
    auto* r = e.GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
}

void Stretch(Entity& e) {
    auto* r = e.GetComponent<engine::RectTransform>();
    r->anchorMin = Vec2(0.0f);
    r->anchorMax = Vec2(1.0f);
    // With the anchors on opposite corners, sizeDelta is added to the parent's size, so zero means
    // exactly as large as the parent.
    r->sizeDelta = Vec2(0.0f);
    r->anchoredPosition = Vec2(0.0f);
}

engine::Text& CreateLabel(Transform& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                          int fontSize, Color color, engine::TextAnchor alignment) {
    auto& label = *widgets::CreateText(parent, std::move(name), std::move(text), at, size, fontSize)
                       .GetComponent<engine::Text>();
    label.alignment = alignment;
    label.color = color;
    return label;
}

engine::Text& CreateTitle(Transform& parent, std::string name, std::string text, Vec2 at,
                          Vec2 size) {
    return CreateLabel(parent, std::move(name), std::move(text), at, size, Theme::titleFont);
}

engine::Button& CreateTextButton(Transform& parent, std::string name, std::string label, Vec2 at,
                                 Vec2 size, int fontSize) {
    Entity& e = widgets::CreateButton(parent, std::move(name), std::move(label), at, size);
    auto* image = e.GetComponent<engine::Image>();
    auto* text = e.transform().GetChild(0).entity().GetComponent<engine::Text>();
    // The picture is a light pill; the colour gives it its hue, so a builder that recolours a
    // button keeps the pill's shape.
    image->color = Theme::button;
    // Without the picture the label keeps the colour and style the factory gave it; only its font
    // size is set either way.
    if (auto picture = engine::app().resources().Load<engine::Picture>(Theme::buttonPicture)) {
        image->picture = std::move(picture);
        text->color = Theme::buttonText;
        text->fontStyle = engine::FontStyle::Bold;
    }
    text->fontSize = fontSize;
    return *e.GetComponent<engine::Button>();
}

engine::Button& CreateIconButton(Transform& parent, std::string name, std::string label,
                                 std::shared_ptr<engine::Picture> icon, Vec2 at, Vec2 size,
                                 int fontSize) {
    engine::Button& button =
        CreateTextButton(parent, std::move(name), std::move(label), at, size, fontSize);
    if (!icon) return button;
    // Leaves 14 units of the height free. For a 200 by 60 button the side is 46 and the icon's
    // centre lies at -100 + 10 + 23 = -67, which puts its left edge 10 in from the button's.
    const float side = size.y - 14.0f;
    CreatePicture(button.transform(), "Icon", std::move(icon),
                  Vec2(-size.x * 0.5f + 10.0f + side * 0.5f, 2.0f), Vec2(side), Color(1.0f));
    // The label takes the room right of the icon.
    auto* text = button.transform().GetChild(0).entity().GetComponent<engine::RectTransform>();
    // A negative sizeDelta narrows the stretched label, and the shift by half as much keeps its
    // right edge in place. With a side of 46 it is 52 narrower and moves 26 to the right, so only
    // its left edge moves in, by 52.
    text->sizeDelta.x = -(side + 6.0f);
    text->anchoredPosition.x = (side + 6.0f) * 0.5f;
    return button;
}

engine::Button& CreateLabelledIcon(Transform& parent, std::string name, std::string label,
                                   std::shared_ptr<engine::Picture> icon, Vec2 at, float size,
                                   Color fallback) {
    // The icon and label are copied rather than moved, because both are needed again below.
    auto& button =
        CreatePictureButton<engine::Button>(parent, name, icon, label, at, Vec2(size), fallback);
    // Without an icon the button already shows the label on its own rectangle, so a caption would
    // repeat it. At size 80 the caption's centre is at -56, and its height of 30 leaves it
    // starting 1 unit below the button.
    if (icon)  // light words on the scene: a dark rim keeps them readable on any sky
        CreateLabel(button.transform(), "Caption", label, Vec2(0.0f, -size * 0.5f - 16.0f),
                    Vec2(size + 80.0f, 30.0f), Theme::smallFont, Theme::hudText)
            .outline = Theme::hudOutline;
    return button;
}

engine::Button& CreateListButton(Transform& parent, std::string name, std::string label, Vec2 size,
                                 int fontSize) {
    engine::Button& button =
        CreateTextButton(parent, std::move(name), std::move(label), Vec2(0.0f), size, fontSize);
    // The pill, its round ends kept however long and thin the row.
    auto* image = button.entity().GetComponent<engine::Image>();
    image->type = engine::Image::Type::Sliced;
    image->sliceEnds = Theme::buttonPictureEnds;
    auto* text = button.transform().GetChild(0).entity().GetComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleLeft;
    // Takes the padding off both ends while the centre stays put: 14 on each side makes the label
    // 28 narrower than the row.
    text->rectTransform()->sizeDelta.x = -2.0f * Theme::listPadding;
    return button;
}

Entity& CreatePicture(Transform& parent, std::string name, std::shared_ptr<engine::Picture> picture,
                      Vec2 at, Vec2 size, Color fallback, bool catchesPointer) {
    // Starts white so that a picture shows in its own colours; the fallback colour is used only
    // when there is no picture.
    Entity& e = widgets::CreateImage(parent, std::move(name), at, size, Color(1.0f));
    auto* image = e.GetComponent<engine::Image>();
    if (picture)
        image->picture = std::move(picture);
    else
        image->color = fallback;
    image->raycastTarget = catchesPointer;
    return e;
}

Entity& CreatePlate(Pictures& pictures, Transform& parent, std::string name, Vec2 at, Vec2 size) {
    Entity& e = widgets::CreateImage(parent, std::move(name), at, size, Color(1.0f));
    std::shared_ptr<engine::Picture> picture;
    // A plate of 300 by 100 tries the wide picture, one of 290 by 100 does not. If the wide one is
    // missing, its name is recorded and the ordinary panel is tried next; Get never returns null,
    // so the plate always has a picture.
    if (size.x >= 3.0f * size.y) picture = pictures.Find(Theme::widePlatePicture);
    if (!picture) picture = pictures.Get(Theme::platePicture, 64, 64, Theme::plate);
    e.GetComponent<engine::Image>()->picture = std::move(picture);
    return e;
}

Gauge CreatePowerGauge(Pictures& pictures, Transform& parent, std::string name,
                       std::string fillName, Vec2 at, Vec2 size) {
    Entity& frame = CreatePicture(parent, std::move(name), pictures.Find("power_frame"), at, size,
                                  Theme::gaugeBack);
    // The zero size is only a placeholder until Stretch spreads the fill over the frame. Find may
    // return null here, and CreatePicture then uses the fallback colour.
    Entity& fill =
        CreatePicture(frame.transform(), std::move(fillName), pictures.Find("power_fill"),
                      Vec2(0.0f), Vec2(0.0f), Theme::powerFill);
    Stretch(fill);
    return {frame, *fill.GetComponent<engine::Image>()};
}

Entity& CreateShade(Transform& parent, std::string name, Color shade) {
    Entity& layer = widgets::CreateImage(parent, std::move(name), Vec2(0.0f), Vec2(0.0f), shade);
    Stretch(layer);
    return layer;
}

Modal CreateModal(Pictures& pictures, Transform& canvas, const std::string& name, Vec2 plateSize) {
    Entity& layer = CreateShade(canvas, name);
    // The plate is a child of the layer, so hiding the layer hides the plate and everything on it.
    Entity& plate = CreatePlate(pictures, layer.transform(), name + "Plate", Vec2(0.0f), plateSize);
    return {layer, plate.transform()};
}

engine::Button& CreateCloseButton(const Modal& modal, std::string name, Vec2 at) {
    engine::Button& close =
        CreateTextButton(modal.plate, std::move(name), "Close", at, Theme::dialogButton);
    // The handler outlives this call and the Modal passed in, so it keeps a Ref to the layer; if
    // the layer is gone by the time of the click, nothing happens. The dialog is deactivated, not
    // destroyed, and can be shown again.
    close.onClick.Add([layer = engine::Ref<Entity>(&modal.layer)] {
        if (Entity* l = layer.get()) l->SetActive(false);
    });
    return close;
}

engine::Toggle& CreateToggle(Transform& parent, std::string name, std::string label, Vec2 at) {
    Entity& box =
        widgets::CreateImage(parent, std::move(name), at, Vec2(Theme::toggleBox), Theme::light);
    auto& toggle = box.AddComponent<engine::Toggle>();
    Entity& check = widgets::CreateImage(box.transform(), "Checkmark", Vec2(0.0f),
                                         Vec2(Theme::toggleCheck), Theme::check);
    // The check mark lies over the box that carries the Toggle, so it must let the pointer through
    // to it.
    check.GetComponent<engine::Image>()->raycastTarget = false;
    toggle.graphic = check.GetComponent<engine::Image>();
    // The label's centre is 130 to the right and its width 200, so it starts at 30, which is 8
    // clear of the box's edge at 22.
    CreateLabel(box.transform(), "Label", std::move(label), Vec2(130.0f, 0.0f),
                Vec2(200.0f, Theme::toggleBox), Theme::bodyFont, Theme::dark,
                engine::TextAnchor::MiddleLeft);
    return toggle;
}

engine::Slider& CreateSlider(Transform& parent, std::string name, Vec2 at, Vec2 size) {
    Entity& bar = widgets::CreateImage(parent, std::move(name), at, size, Theme::track);
    auto& slider = bar.AddComponent<engine::Slider>();
    Entity& fill =
        widgets::CreateImage(bar.transform(), "Fill", Vec2(0.0f), Vec2(0.0f), Theme::button);
    auto* fillRect = fill.GetComponent<engine::RectTransform>();
    // The fill covers the whole bar at first; it is handed to the slider below as fillRect.
    fillRect->anchorMin = Vec2(0.0f);
    fillRect->anchorMax = Vec2(1.0f);
    fill.GetComponent<engine::Image>()->raycastTarget = false;
    auto knob = engine::app().resources().Load<engine::Picture>(Theme::knobPicture);
    // Without the knob picture the handle is a dark upright bar: for a slider 20 high it is 22
    // wide and 36 high.
    Entity& handle = widgets::CreateImage(
        bar.transform(), "Handle", Vec2(0.0f),
        knob ? Vec2(Theme::sliderHandle) : Vec2(Theme::sliderHandle * 0.5f, size.y + 16.0f),
        knob ? Color(1.0f) : Theme::dark);
    // The knob is moved only now, since the size and colour above depend on whether it is null.
    handle.GetComponent<engine::Image>()->picture = std::move(knob);
    handle.GetComponent<engine::Image>()->raycastTarget = false;
    slider.fillRect = fillRect;
    slider.handleRect = handle.GetComponent<engine::RectTransform>();
    return slider;
}

engine::GuiStyle GuiButtonStyle(int fontSize) {
    engine::GuiStyle s;
    s.fontSize = float(fontSize);
    s.bold = true;
    // Set whether or not the picture loads, unlike in CreateTextButton, which changes the label's
    // colour only when it has the picture.
    s.textColor = Theme::buttonText;
    s.frame = false;
    s.backgroundColor = Theme::button;
    // Darkens the three colour channels by a fifth and leaves alpha alone: red goes from 0.95 to
    // 0.76.
    s.activeBackgroundColor = Theme::button * engine::Color(0.8f, 0.8f, 0.8f, 1.0f);
    // The widgets' pill, tinted as CreateTextButton tints it; a plain rectangle without it.
    s.backgroundPicture = engine::app().resources().Load<engine::Picture>(Theme::buttonPicture);
    return s;
}

}  // namespace game::ui
