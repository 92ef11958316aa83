/*
 * Owns a scene's entities in one flat list, with the hierarchy kept beside it as raw links between
 * transforms.
 */
#include "engine/core/Scene.h"

#include "engine/core/App.h"
#include "engine/core/Entity.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, Kind kind)
    : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() {
    // Children are released with the vector; the hierarchy's raw links die with them.
    for (auto& e : entities_) e->transform_.children_.clear();
    entities_.clear();
}

Entity& Scene::CreateEntity(std::string name, Transform* parent) {
    // A child joins its parent's scene, whichever scene this was called on, so one scene owns the
    // whole tree.
    Scene& home = parent ? parent->entity().scene() : *this;
    home.entities_.push_back(std::unique_ptr<Entity>(new Entity(std::move(name), home)));
    Entity& e = *home.entities_.back();
    if (parent) {
        e.transform_.parent_ = parent;
        parent->children_.push_back(&e.transform_);
    }
    // Activity is inherited at creation: an entity under an inactive parent, or in the template
    // store, starts inactive.
    e.activeInHierarchy_ =
        home.kind_ != Kind::Templates && (!parent || parent->entity().activeInHierarchy());
    Entity::ListChanged();
    return e;
}

std::vector<Entity*> Scene::roots() const {
    std::vector<Entity*> out;
    for (const auto& e : entities_)
        if (!e->transform().parent()) out.push_back(e.get());
    return out;
}

}  // namespace engine
