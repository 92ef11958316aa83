// The behaviour lifecycle: creation, enabling, destruction and cloning.
#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {

Entity& App::CreateEntity(std::string name, Transform* parent) {
    return scenes_.active().CreateEntity(std::move(name), parent);
}

Entity& App::CreateTemplate(std::string name, Transform* parent) {
    Entity& e = scenes_.templates().CreateEntity(std::move(name), parent);
    if (!parent) resources_.AddTemplate(e);
    return e;
}

// Systems hear of the component before it can wake, even on an inactive entity. In that case
// nothing more happens here, and RefreshActive wakes it once the entity becomes active.
void App::OnComponentAttached(Component& c) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ComponentAttached(c);
    if (!c.entity().activeInHierarchy()) return;
    if (wakeDeferral_ > 0)
        wakeQueue_.emplace_back(&c);
    else
        Wake(c);
}

void App::OnTagChanged(Entity& e) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->TagChanged(e);
}

// Closes one level of deferral. Only the outermost end drains the queue: at depth 2 the first call
// returns with 1 left and the second goes on at 0.
void App::EndDeferredWake() {
    if (--wakeDeferral_ > 0) return;
    // The queue is taken out first, because a step run below may defer again and add to wakeQueue_
    // during the loop.
    std::vector<Ref<Component>> queue;
    queue.swap(wakeQueue_);
    for (auto& r : queue) {
        Component* c = r.get();
        // Things may have changed since queueing, so a component that is gone or whose entity is
        // now inactive is dropped. A component queued twice is harmless: Wake and Enable return
        // when their flag is already set.
        if (!c || !c->entity().activeInHierarchy()) continue;
        if (!c->woken_)
            Wake(*c);
        else if (c->enabled_)
            Enable(*c);
    }
}

// Lists the behaviour for its steps, runs OnCreate and then enables. woken_ is set before
// OnCreate, so a nested call cannot create the component twice.
void App::Wake(Component& c) {
    if (c.woken_ || c.IsDestroyed()) return;
    c.woken_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        for (size_t list = 0; list < stepLists_.size(); ++list) {
            // Bit n of steps_ stands for list n: a value of 5 (frame and GUI) selects lists 0 and
            // 2. kAllList takes the behaviour whatever its bits.
            if (list != kAllList && !(b->steps_ & (1u << list))) continue;
            // The remembered slot lets Unregister blank the entry without a search.
            b->listIndex_[list] = stepLists_[list].size();
            stepLists_[list].push_back(b);
        }
    }
    Guarded(c.name(), [&] { c.OnCreate(); });
    // OnCreate may have destroyed or disabled the component or deactivated its entity, so all
    // three are checked again.
    if (!c.IsDestroyed() && c.enabled_ && c.entity().activeInHierarchy()) Enable(c);
}

// live_ records that OnEnable has run without a matching OnDisable, which keeps the two strictly
// paired however often Enable and Disable are called.
void App::Enable(Component& c) {
    if (c.live_ || c.IsDestroyed()) return;
    c.live_ = true;
    Guarded(c.name(), [&] { c.OnEnable(); });
    // pendingStart_ keeps a behaviour that is disabled and enabled again before its first frame
    // from being queued twice.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_ && !b->pendingStart_) {
        b->pendingStart_ = true;
        pendingStarts_.emplace_back(b);
    }
}

// Unlike Enable, this does not test IsDestroyed: the destruction code marks components first and
// still relies on this call to run OnDisable.
void App::Disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    Guarded(c.name(), [&] { c.OnDisable(); });
}

void App::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // Only the flag changes for now; Wake or RefreshActive reads enabled_ when the component's
    // turn comes.
    if (!c.woken_ || !c.entity().activeInHierarchy()) return;
    if (enabled)
        Enable(c);
    else
        Disable(c);
}

// Recomputes the effective state from the entity's own flag, its scene and its parent, then
// carries a change down the tree. Entities in the templates scene are never active.
void App::RefreshActive(Entity& e) {
    Transform* parent = e.transform_.parent();
    bool active = e.activeSelf_ && e.scene_->kind() != Scene::Kind::Templates &&
                  (!parent || parent->entity().activeInHierarchy_);
    // Children derive their state from this one, so an unchanged result means that the subtree
    // needs no visit.
    if (active == e.activeInHierarchy_) return;
    e.activeInHierarchy_ = active;
    Entity::ListChanged();
    // Components may be added by the steps below; index so that the loop sees a stable list.
    for (size_t i = 0; i < e.components_.size(); ++i) {
        Component& c = *e.components_[i];
        if (c.IsDestroyed()) continue;
        if (active) {
            if (wakeDeferral_ > 0)
                wakeQueue_.emplace_back(&c);
            else if (!c.woken_)
                Wake(c);
            else if (c.enabled_)
                Enable(c);
        } else {
            Disable(c);
            if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.StopOwnedBy(*b);
        }
    }
    // The steps run during the recursion may add or move children, so the loop walks a copy.
    std::vector<Transform*> children = e.transform_.children_;
    for (Transform* child : children) RefreshActive(child->entity());
}

// ---------------------------------------------------------------- destruction

void App::MarkDestroyed(Component& c) {
    if (c.IsDestroyed()) return;
    c.MarkDestroyed();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.StopOwnedBy(*b);
}

// Marks the whole subtree at once, while the objects stay allocated until FlushDestroyed. Only the
// entity given to Destroy is queued; its descendants are collected from the tree later.
void App::MarkDestroyed(Entity& e) {
    e.MarkDestroyed();
    Entity::ListChanged();
    for (auto& c : e.components_) MarkDestroyed(*c);
    for (Transform* child : e.transform_.children_)
        if (!child->entity().IsDestroyed()) MarkDestroyed(child->entity());
}

void App::Destroy(Entity& e) {
    if (e.IsDestroyed()) return;
    MarkDestroyed(e);
    destroyedEntities_.push_back(&e);
}

void App::Destroy(Component& c) {
    if (c.IsDestroyed()) return;
    MarkDestroyed(c);
    destroyedComponents_.push_back(&c);
}

void App::Unregister(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    for (size_t list = 0; list < stepLists_.size(); ++list) {
        size_t& index = b->listIndex_[list];
        if (index == Behaviour::kNotListed) continue;
        // The slot is blanked rather than erased, so the indices held by the other behaviours stay
        // right. FlushDestroyed closes the holes later.
        stepLists_[list][index] = nullptr;
        index = Behaviour::kNotListed;
        ++holes_[list];
    }
}

// Lists parents before their children, including children that were already marked destroyed.
static void CollectTree(Entity& e, std::vector<Entity*>& out) {
    out.push_back(&e);
    for (Transform* child : e.transform().children()) CollectTree(child->entity(), out);
}

void App::FlushDestroyed() {
    // Destruction steps may destroy more; keep going until nothing is left.
    while (!destroyedComponents_.empty() || !destroyedEntities_.empty()) {
        // Each pass works on swapped-out lists, so objects destroyed by the steps below land in
        // fresh lists for the next pass.
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        for (Component* c : comps) {
            Entity& owner = *c->entity_;
            if (owner.IsDestroyed()) continue;  // goes with its entity below
            Disable(*c);
            if (c->woken_) Guarded(owner.name(), [&] { c->OnDestroyed(); });
            Unregister(*c);
            std::erase_if(owner.components_, [&](const auto& p) { return p.get() == c; });
        }

        std::vector<Entity*> roots;
        roots.swap(destroyedEntities_);
        // A destroyed child of a destroyed parent goes with the parent.
        std::erase_if(roots, [&](Entity* e) {
            // All ancestors are checked, not just the parent: with A over B over C and only A and
            // C queued, C is dropped because A's tree already holds it. Otherwise C would be
            // collected twice.
            for (Transform* p = e->transform_.parent(); p; p = p->parent())
                if (std::find(roots.begin(), roots.end(), &p->entity()) != roots.end()) return true;
            return false;
        });
        std::vector<Entity*> doomed;
        for (Entity* root : roots) CollectTree(*root, doomed);
        // A separate loop, so that OnDisable has run across all doomed entities before the first
        // OnDestroyed.
        for (Entity* e : doomed)
            for (auto& c : e->components_) Disable(*c);
        for (Entity* e : doomed)
            for (auto& c : e->components_) {
                // A component that never woke had no OnCreate, so it gets no OnDestroyed either.
                if (c->woken_) Guarded(e->name(), [&] { c->OnDestroyed(); });
                Unregister(*c);
            }
        // Roots leave their parents before the memory goes, or a surviving parent would keep a
        // pointer to a freed child.
        for (Entity* root : roots) root->transform_.DetachFromParent();
        // The flag lets one sweep per scene free all doomed entities, without a search for each.
        for (Entity* e : doomed) e->deleting_ = true;
        for (Scene* s : {&scenes_.active(), &scenes_.persistent(), &scenes_.templates()})
            std::erase_if(s->entities_, [](const auto& p) { return p->deleting_; });
    }
    for (size_t list = 0; list < stepLists_.size(); ++list) {
        auto& behaviours = stepLists_[list];
        // Compacts only with more than 64 holes that also exceed a quarter of the list: in a list
        // of 300, 75 holes stay (75 * 4 = 300) and 76 are closed.
        if (holes_[list] <= 64 || holes_[list] * 4 <= behaviours.size()) continue;
        std::erase(behaviours, nullptr);
        // Every behaviour has moved, so the stored slots must be renumbered or Unregister would
        // blank someone else's entry.
        for (size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->listIndex_[list] = i;
        holes_[list] = 0;
    }
}

// Destroys a scene at once instead of queueing it. Everything is marked first, then disabled, then
// told of its destruction, so each step already sees the whole scene as destroyed.
void App::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    Scene* s = scene.get();
    for (auto& e : s->entities_) {
        if (!e->IsDestroyed()) e->Object::MarkDestroyed();
        for (auto& c : e->components_) MarkDestroyed(*c);
    }
    Entity::ListChanged();
    for (auto& e : s->entities_)
        for (auto& c : e->components_) Disable(*c);
    for (auto& e : s->entities_)
        for (auto& c : e->components_) {
            if (c->woken_) Guarded(e->name(), [&] { c->OnDestroyed(); });
            Unregister(*c);
        }
    // Queued pointers into this scene must go before the reset frees their targets, since
    // FlushDestroyed would follow them.
    std::erase_if(destroyedEntities_, [&](Entity* e) { return e->scene_ == s; });
    std::erase_if(destroyedComponents_, [&](Component* c) { return c->entity_->scene_ == s; });
    scene.reset();
}

// ---------------------------------------------------------------- cloning

Entity& App::CloneTree(const Entity& src, Scene& scene, Transform* parent,
                       std::unordered_map<uint64_t, ObjectId>& map) {
    Entity& e = scene.CreateEntity(src.name_, parent);
    e.tag_ = src.tag_;
    e.layer_ = src.layer_;
    e.activeSelf_ = src.activeSelf_;
    // The same rule as in RefreshActive, applied directly because the clone has no components to
    // wake yet.
    e.activeInHierarchy_ = e.activeSelf_ && scene.kind() != Scene::Kind::Templates &&
                           (!parent || parent->entity().activeInHierarchy_);
    Entity::ListChanged();
    e.transform_.localPosition_ = src.transform_.localPosition_;
    e.transform_.localRotation_ = src.transform_.localRotation_;
    e.transform_.localScale_ = src.transform_.localScale_;
    // Entities and components share one map from original key to clone id, which Instantiate uses
    // to redirect references.
    map.emplace(src.id().key(), e.id());
    for (const auto& c : src.components_) {
        if (c->IsDestroyed()) continue;
        std::unique_ptr<Component> copy = c->cloner_ ? c->cloner_(*c) : nullptr;
        if (!copy) {
            Log::Error("A component of \"" + src.name_ + "\" cannot be cloned; the clone lacks it");
            continue;
        }
        map.emplace(c->id().key(), copy->id());
        e.Attach(std::move(copy));
    }
    for (Transform* child : src.transform_.children_)
        if (!child->entity().IsDestroyed()) CloneTree(child->entity(), scene, &e.transform_, map);
    return e;
}

Entity& App::Instantiate(const Entity& original, Transform* parent) {
    // Waking is held back until references and placement are final, so OnCreate does not see a
    // half-built clone.
    BeginDeferredWake();
    std::unordered_map<uint64_t, ObjectId> map;
    Scene& scene = parent ? parent->entity().scene() : scenes_.active();
    Entity* clone;
    {
        // A tracked id whose key is not in the map refers to something outside the cloned tree and
        // keeps its original target.
        CloneContext context;
        clone = &CloneTree(original, scene, parent, map);
        context.Pause();
        // References into the cloned tree now point at the clones.
        for (ObjectId* slot : context.tracked())
            if (auto it = map.find(slot->key()); it != map.end()) *slot = it->second;
    }
    clone->name_ += "(Clone)";
    // The copied local values were relative to the original's parent, so a parentless clone takes
    // the world pose instead. An original at local x 1 under an unrotated, unscaled parent at x 5
    // gives a clone at x 6. Scale stays the local one.
    if (!parent) {
        clone->transform_.SetPosition(original.transform_.position());
        clone->transform_.SetRotation(original.transform_.rotation());
    }
    EndDeferredWake();
    return *clone;
}

Entity& App::Instantiate(const Entity& original, Vec3 position, Quat rotation, Transform* parent) {
    // This outer level keeps the inner Instantiate from waking the clone before the requested pose
    // is set.
    BeginDeferredWake();
    Entity& clone = Instantiate(original, parent);
    clone.transform_.SetPositionAndRotation(position, rotation);
    EndDeferredWake();
    return clone;
}

}  // namespace engine
