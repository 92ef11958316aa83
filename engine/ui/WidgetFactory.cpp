/*
 * Builds widget entities in layers: a panel is an entity with a rectangle, images and texts add a
 * graphic to a panel, and a text field combines an image with two texts. Each function returns the
 * entity with its components already attached, so the caller can adjust them afterwards. Canvases
 * are created straight in a scene, the other widgets under a parent.
 */
#include "engine/ui/WidgetFactory.h"

#include "engine/core/Scene.h"
#include "engine/ui/TextField.h"

namespace engine::widgets {

Entity& CreateCanvas(Scene& scene, std::string name, Vec2 referenceResolution,
                     float matchWidthOrHeight) {
    Entity& e = scene.CreateEntity(std::move(name));
    auto& c = e.AddComponent<Canvas>();
    c.referenceResolution = referenceResolution;
    c.matchWidthOrHeight = matchWidthOrHeight;
    e.AddComponent<RectTransform>();
    return e;
}

Entity& CreatePanel(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    // The scene comes from the parent's entity, so the parent must already be in the scene the
    // widget is meant for.
    Entity& e = parent.entity().scene().CreateEntity(std::move(name), &parent);
    auto& r = e.AddComponent<RectTransform>();
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return e;
}

Entity& CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size, Color color) {
    Entity& e = CreatePanel(parent, std::move(name), position, size);
    e.AddComponent<Image>().color = color;
    return e;
}

Entity& CreateText(Transform& parent, std::string name, std::string text, Vec2 position, Vec2 size,
                   int fontSize) {
    Entity& e = CreatePanel(parent, std::move(name), position, size);
    auto& t = e.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    // Otherwise the label could take presses meant for the control it lies on.
    t.raycastTarget = false;
    return e;
}

Entity& CreateTextField(Transform& parent, std::string name, std::string placeholder, Vec2 position,
                        Vec2 size, int fontSize) {
    Entity& e = CreateImage(parent, std::move(name), position, size);
    // Sits on the same entity as the image, which is where Selectable looks for a graphic to tint
    // when no targetGraphic is set.
    auto& field = e.AddComponent<TextField>();
    // The labels fill the box less a margin, and leave the pointer to the field.
    auto label = [&](const char* child, std::string caption) -> Text& {
        Entity& t =
            CreateText(e.transform(), child, std::move(caption), Vec2(0.0f), Vec2(0.0f), fontSize);
        auto* r = t.GetComponent<RectTransform>();
        r->anchorMin = Vec2(0.0f);
        r->anchorMax = Vec2(1.0f);
        // With the anchors at the parent's opposite corners, sizeDelta is added to the parent's
        // size: a box 300 wide gets a label 276 wide.
        r->sizeDelta = Vec2(-24.0f, 0.0f);
        auto* shown = t.GetComponent<Text>();
        shown->alignment = TextAnchor::MiddleLeft;
        return *shown;
    };
    field.textComponent = &label("Text", "");
    Text& hint = label("Placeholder", std::move(placeholder));
    // Only the alpha changes, so the hint is a fainter version of the colour a Text starts with.
    hint.color.a = 0.5f;
    hint.fontStyle = FontStyle::Italic;
    field.placeholder = &hint;
    return e;
}

}  // namespace engine::widgets
