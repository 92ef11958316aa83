/*
 * Turns the frame's pointer steps into press, drag, release and click calls on widgets, and
 * answers what lies under a point. ReadInput passes each step to Down, Move or Up, which work on
 * one Press record per pointer held in presses_. Down picks the widgets a press belongs to, and
 * Move and Up keep sending to those wherever the pointer goes. Hit tests walk the graphics in
 * reverse draw order, so what is drawn last is hit first. Released records stay until the next
 * ReadInput, so questions asked in between can still find them.
 */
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

// Whether the entity has an active component that implements the handler type H. The dynamic_cast
// is needed because components are held by their base type.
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
    // Starts at the entity itself, so a hit on a label inside a button can reach the button above
    // it.
    for (Transform* t = e ? &e->transform() : nullptr; t; t = t->parent())
        if (Handles<H>(t->entity())) return &t->entity();
    return nullptr;
}

// Sends a step to every live component of the entity that takes it, in component order.
template <class H, class F>
void Send(Entity* e, F&& step) {
    if (!e) return;
    // The targets are gathered before the first call, because a handler may add or remove
    // components and upset a loop over them. Each is looked up again before its turn, so one
    // destroyed or disabled by an earlier handler is skipped.
    std::vector<Ref<Component>> targets;
    for (const auto& c : e->components())
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Guarded(e->name(), [&] { step(*dynamic_cast<H*>(c)); });
    }
}

// Adds an entity's graphics before those of its children, so children are drawn over their
// parents. An inactive or destroyed entity cuts off its whole subtree.
void Collect(Transform& t, std::vector<Graphic*>& out) {
    Entity& e = t.entity();
    if (!e.activeInHierarchy() || e.IsDestroyed()) return;
    for (Graphic* g : e.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : t.children()) Collect(*child, out);
}

bool Clipped(const Graphic& g, Vec2 p) {
    // Starts at the parent, so a mask does not clip graphics on its own entity. The point must lie
    // inside every enabled mask above; a mask without a RectTransform clips nothing.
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
    // A stable sort keeps canvases of equal sortOrder in the order FindAll gave them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : roots) Collect(c->transform(), out);
    return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) const {
    std::vector<Graphic*> all = GraphicsInDrawOrder(), hits;
    // Going backwards puts the topmost graphic first, which RaycastTop relies on when it takes the
    // front.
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

bool EventSystem::pressing() const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [](const Press& p) { return !p.released; });
}

EventSystem::Press* EventSystem::Find(int pointerId) {
    // Skips released records, which may share the id of a newer press made in the same frame.
    for (Press& p : presses_)
        if (p.pointerId == pointerId && !p.released) return &p;
    return nullptr;
}

const EventSystem::Press* EventSystem::Find(int pointerId) const {
    return const_cast<EventSystem*>(this)->Find(pointerId);
}

bool EventSystem::PressedOnWidget(int pointerId) const {
    // Unlike Find, this counts released presses too, so the answer still holds in the frame the
    // pointer lets go.
    for (const Press& p : presses_)
        if (p.pointerId == pointerId) return p.onWidget;
    return false;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    const Press* p = Find(pointerId);
    return p ? &p->data : nullptr;
}

bool EventSystem::HeldByOther(const Entity* widget, int pointerId) const {
    if (!widget) return false;
    // A widget counts as held whether the other pointer has it as its press target or its drag
    // target.
    for (const Press& p : presses_)
        if (p.pointerId != pointerId && !p.released &&
            (p.data.pointerPress.get() == widget || p.data.pointerDrag.get() == widget))
            return true;
    return false;
}

void EventSystem::ReadInput() {
    // Drops what the previous read released. Doing it here and not in Up keeps those records
    // readable for the rest of the frame.
    std::erase_if(presses_, [](const Press& p) { return p.released; });
    Input* in = Input::Get();
    if (!in) return;
    for (const PointerStep& step : in->pointerSteps()) {
        Press* press = Find(step.pointerId);
        switch (step.type) {
            case PointerStep::Type::Down:
                if (press) Up(*press, step.position);  // a release that never arrived
                // Down appends to presses_, which may move the records in memory, so `press` must
                // not be used after this call.
                Down(step.pointerId, step.position);
                break;
            case PointerStep::Type::Move:
                if (press) Move(*press, step.position);
                break;
            case PointerStep::Type::Up:
                if (press) Up(*press, step.position);
                break;
        }
    }
}

void EventSystem::Down(int pointerId, Vec2 p) {
    Press press{pointerId, PointerEventData{}};
    PointerEventData& data = press.data;
    data.position = p;
    data.pressPosition = p;
    data.pressTime = App::Current().time().realTime;
    Entity* hit = HitEntity(p);
    // Any graphic hit counts, even when no handler takes the press.
    press.onWidget = hit != nullptr;
    data.pointerCurrentRaycast = hit;
    Entity* down = HandlerUp<PointerDownHandler>(hit);
    // The nearest widget that takes the down step becomes the press target; failing that, the
    // nearest that takes clicks, so a widget with only a click handler still works.
    Entity* click = down ? down : HandlerUp<PointerClickHandler>(hit);
    Entity* drag = HandlerUp<DragHandler>(hit);
    // A widget follows the pointer that pressed it; another one finds it taken.
    if (HeldByOther(click, pointerId)) down = click = nullptr;
    // Press and drag targets are checked apart, so a second pointer can be refused one and still
    // get the other.
    if (HeldByOther(drag, pointerId)) drag = nullptr;
    if (down) Send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    data.pointerPress = click;
    data.eligibleForClick = click != nullptr;
    data.pointerDrag = drag;
    last_ = data;
    // The record is added only after the down step was sent, so handlers running in that step do
    // not find this press through PointerData yet.
    presses_.push_back(std::move(press));
}

void EventSystem::Move(Press& press, Vec2 p) {
    PointerEventData& data = press.data;
    if (p == data.position) return;
    data.delta = p - data.position;
    data.position = p;
    Entity* drag = data.pointerDrag.get();
    if (drag) {
        // The distance is measured from where the press began, not from the last step, so slow
        // drags add up: with a threshold of 10, steps of 4 along a line start the drag on the
        // third, at 12.
        if (!data.dragging &&
            (!data.useDragThreshold || glm::length(p - data.pressPosition) >= dragThreshold)) {
            data.dragging = true;
            Send<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
            Entity* pressed = data.pointerPress.get();
            // When the pressed widget is also the dragged one it keeps the press, and gets its up
            // step on release.
            if (pressed && pressed != drag) {
                // The drag takes over: the pressed widget lets go without a click.
                Send<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
                data.pointerPress = nullptr;
            }
            data.eligibleForClick = false;  // a drag is never a click
        }
        // The move that starts a drag also sends its first OnDrag, right after OnBeginDrag.
        if (data.dragging) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
    }
    last_ = data;
}

void EventSystem::Up(Press& press, Vec2 p) {
    // Takes in the release position first, as it may differ from the last move; that can still
    // start a drag and so cancel the click.
    Move(press, p);
    PointerEventData& data = press.data;
    data.delta = Vec2(0.0f);
    Entity* hit = HitEntity(p);
    data.pointerCurrentRaycast = hit;
    // Read only after Move, which may have cleared the press target.
    Entity* pressed = data.pointerPress.get();
    if (pressed) Send<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    Entity* click = HandlerUp<PointerClickHandler>(hit);
    // A click needs the release to land on the widget that was pressed, or on something inside it
    // whose nearest click handler is that widget. The up step comes before the click, and the end
    // of a drag after both.
    if (pressed && click == pressed && data.eligibleForClick)
        Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    if (Entity* drag = data.pointerDrag.get(); drag && data.dragging)
        Send<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
    // Marks the record instead of erasing it, since ReadInput still holds a pointer to it and
    // PressedOnWidget may yet ask for it.
    press.released = true;
    last_ = data;
}

}  // namespace engine
