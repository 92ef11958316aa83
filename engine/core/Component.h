#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class Transform;

// Something attached to an entity. Components share the entity's lifecycle: a creation step when
// the entity is first active, enable and disable steps, and a destruction step.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an entity that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroyed() {}

private:
    friend class Entity;
    friend class App;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    Entity* entity_ = nullptr;
    Cloner cloner_ = nullptr;
    bool enabled_ = true;
    bool woken_ = false;  // creation step has run
    bool live_ = false;   // enable step is in effect
};

}  // namespace engine
