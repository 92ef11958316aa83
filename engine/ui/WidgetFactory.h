#pragma once
#include <string>

#include "engine/core/Entity.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class Scene;

// Shorthands for scene builders: entities with the usual components of a widget, anchored at the
// centre of the parent unless the caller changes it.
namespace widgets {

Entity& CreateCanvas(Scene& scene, std::string name, Vec2 referenceResolution = {1280.0f, 720.0f},
                     float matchWidthOrHeight = 0.0f);
// A rectangle of the given size at the given anchored position.
Entity& CreatePanel(Transform& parent, std::string name, Vec2 position, Vec2 size);
Entity& CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size,
                    Color color = Color(1.0f));
// A text label that does not catch the pointer.
Entity& CreateText(Transform& parent, std::string name, std::string text, Vec2 position, Vec2 size,
                   int fontSize = 14);
// A one-line text box: an image with a TextField, a child "Text" for the typed text and a
// child "Placeholder" shown while it is empty.
Entity& CreateTextField(Transform& parent, std::string name, std::string placeholder, Vec2 position,
                        Vec2 size, int fontSize = 24);
// An image with a Button (or a class derived from it) and a child "Text" label.
template <class B = Button>
Entity& CreateButton(Transform& parent, std::string name, std::string label, Vec2 position,
                     Vec2 size) {
    Entity& e = CreateImage(parent, std::move(name), position, size);
    e.AddComponent<B>();
    Entity& t = CreateText(e.transform(), "Text", std::move(label), Vec2(0.0f), size);
    t.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
    auto* r = t.GetComponent<RectTransform>();
    r->anchorMin = Vec2(0.0f);
    r->anchorMax = Vec2(1.0f);
    r->sizeDelta = Vec2(0.0f);
    return e;
}

}  // namespace widgets
}  // namespace engine
