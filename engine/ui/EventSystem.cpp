#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template <class H>
bool Handles(const Entity& e) {
    if (!e.activeInHierarchy() || e.IsDestroyed()) return false;
    for (const auto& c : e.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The entity itself or its nearest ancestor with a live component taking step H.
template <class H>
Entity* HandlerUp(Entity* e) {
    for (Transform* t = e ? &e->transform() : nullptr; t; t = t->parent())
        if (Handles<H>(t->entity())) return &t->entity();
    return nullptr;
}

// Sends a step to every live component of the entity that takes it, in component order.
template <class H, class F>
void Send(Entity* e, F&& step) {
    if (!e) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : e->components())
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Guarded(e->name(), [&] { step(*dynamic_cast<H*>(c)); });
    }
}

void Collect(Transform& t, std::vector<Graphic*>& out) {
    Entity& e = t.entity();
    if (!e.activeInHierarchy() || e.IsDestroyed()) return;
    for (Graphic* g : e.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : t.children()) Collect(*child, out);
}

bool Clipped(const Graphic& g, Vec2 p) {
    for (Transform* t = g.transform().parent(); t; t = t->parent()) {
        Entity& e = t->entity();
        if (RectMask* m = e.GetComponent<RectMask>(); m && m->enabled())
            if (auto* r = e.GetComponent<RectTransform>(); r && !r->ContainsScreenPoint(p))
                return true;
    }
    return false;
}

}  // namespace

EventSystem* EventSystem::Get() {
    return App::HasCurrent() ? App::Current().GetSystem<EventSystem>() : nullptr;
}

std::vector<Graphic*> EventSystem::GraphicsInDrawOrder() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : App::Current().FindAll<Canvas>()) {
        if (!c->enabled()) continue;
        // A canvas inside another one is drawn as part of it.
        Transform* p = c->transform().parent();
        while (p && !p->entity().GetComponent<Canvas>()) p = p->parent();
        if (!p) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : roots) Collect(c->transform(), out);
    return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) const {
    std::vector<Graphic*> all = GraphicsInDrawOrder(), hits;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        RectTransform* r = g->rectTransform();
        if (r && r->ContainsScreenPoint(p) && !Clipped(*g, p)) hits.push_back(g);
    }
    return hits;
}

Graphic* EventSystem::RaycastTop(Vec2 p) const {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverWidget() const {
    Input* in = Input::Get();
    return in && RaycastTop(in->pointerPosition()) != nullptr;
}

Entity* EventSystem::HitEntity(Vec2 p) const {
    Graphic* g = RaycastTop(p);
    return g ? &g->entity() : nullptr;
}

void EventSystem::ReadInput() {
    Input* in = Input::Get();
    if (!in) return;
    Vec2 p = in->pointerPosition();
    if (in->pointerDown() && in->pointerUp()) {
        // Both in one frame: a quick tap, or a release followed by a new press.
        if (in->pointerHeld()) {
            if (pressing_) Release(p);
            Press(p);
        } else {
            Press(p);
            Release(p);
        }
        return;
    }
    if (in->pointerDown())
        Press(p);
    else if (in->pointerUp() && pressing_)
        Release(p);
    else if (in->pointerHeld() && pressing_)
        Move(p);
}

void EventSystem::Press(Vec2 p) {
    data_ = PointerEventData{};
    data_.position = p;
    data_.pressPosition = p;
    data_.pressTime = App::Current().time().realTime;
    pressing_ = true;
    Entity* hit = HitEntity(p);
    data_.pointerCurrentRaycast = hit;
    Entity* press = HandlerUp<PointerDownHandler>(hit);
    if (press)
        Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
    else
        press = HandlerUp<PointerClickHandler>(hit);
    data_.pointerPress = press;
    data_.eligibleForClick = press != nullptr;
    data_.pointerDrag = HandlerUp<DragHandler>(hit);
}

void EventSystem::Move(Vec2 p) {
    if (p == data_.position) return;
    data_.delta = p - data_.position;
    data_.position = p;
    Entity* drag = data_.pointerDrag.get();
    if (!drag) return;
    if (!data_.dragging &&
        (!data_.useDragThreshold || glm::length(p - data_.pressPosition) >= dragThreshold)) {
        data_.dragging = true;
        Send<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
        Entity* press = data_.pointerPress.get();
        if (press && press != drag) {
            // The drag takes over: the pressed widget lets go without a click.
            Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.pointerPress = nullptr;
        }
        data_.eligibleForClick = false;  // a drag is never a click
    }
    if (data_.dragging) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(Vec2 p) {
    Move(p);
    data_.delta = Vec2(0.0f);
    Entity* hit = HitEntity(p);
    data_.pointerCurrentRaycast = hit;
    Entity* press = data_.pointerPress.get();
    if (press) Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    Entity* click = HandlerUp<PointerClickHandler>(hit);
    if (press && click == press && data_.eligibleForClick)
        Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
    if (Entity* drag = data_.pointerDrag.get(); drag && data_.dragging)
        Send<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data_); });
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    data_.dragging = false;
    data_.eligibleForClick = false;
    pressing_ = false;
}

}  // namespace engine
