#include "engine/ui/WidgetFactory.h"

#include "engine/core/Scene.h"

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
    t.raycastTarget = false;
    return e;
}

}  // namespace engine::widgets
