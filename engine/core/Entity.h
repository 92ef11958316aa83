#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

template <class T>
std::unique_ptr<Component> CloneComponentAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>)
        return std::make_unique<T>(static_cast<const T&>(c));
    else
        return nullptr;
}

// An object of a scene: a name, a tag, a layer, an active flag, a transform and components.
class Entity final : public Object {
public:
    ~Entity() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        ListChanged();
    }
    const std::string& tag() const { return tag_; }
    // Tells the app's systems when the tag becomes another (AppSystem::TagChanged).
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        layerStamp_.fetch_add(1, std::memory_order_relaxed);
    }
    // Every change of any entity's layer in the process raises this, so that a cache of what
    // the layers let through (a ray cast's answer) can tell it still holds.
    static uint64_t LayerStamp() { return layerStamp_.load(std::memory_order_relaxed); }
    // Raised whenever what a search of the app's active entities could answer may change (an
    // entity made, destroyed, renamed, activated or deactivated, or moved to another scene), so
    // that a remembered answer (the main camera) can tell it still holds.
    static uint64_t ListStamp() { return listStamp_.load(std::memory_order_relaxed); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *c;
        static_cast<Component&>(result).cloner_ = &CloneComponentAs<T>;
        if constexpr (std::is_base_of_v<Behaviour, T>) result.SetSteps(Behaviour::StepsOf<T>());
        Attach(std::move(c));
        return result;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this entity first; inactive entities only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !inTemplateStore()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->entity().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->entity().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Called by Transform after a reparent.
    void OnParentChanged();

private:
    friend class Scene;
    friend class App;
    Entity(std::string name, Scene& scene);
    void Attach(std::unique_ptr<Component> c);
    bool inTemplateStore() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !inTemplateStore()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->entity().CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline std::atomic<uint64_t> layerStamp_{0};
    static inline std::atomic<uint64_t> listStamp_{0};
    static void ListChanged() { listStamp_.fetch_add(1, std::memory_order_relaxed); }
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool deleting_ = false;  // set just before the entity is freed
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return entity_->GetComponent<T>();
}

}  // namespace engine
