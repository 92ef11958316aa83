/*
 * Updates an entity's own fields first and then tells the current App, which works out what
 * follows for components, scenes and activity.
 */
#include "engine/core/Entity.h"

#include "engine/core/App.h"

namespace engine {

Entity::Entity(std::string name, Scene& scene)
    : name_(std::move(name)), scene_(&scene), transform_(*this) {}

Entity::~Entity() = default;

void Entity::SetTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    if (App::HasCurrent()) App::Current().OnTagChanged(*this);
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    App::Current().RefreshActive(*this);
}

void Entity::Attach(std::unique_ptr<Component> c) {
    // The owner is set before the app hears of the component, since Component's accessors
    // dereference entity_ unchecked.
    c->entity_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    App::Current().OnComponentAttached(ref);
}

bool Entity::inTemplateStore() const {
    return scene_->kind() == Scene::Kind::Templates;
}

void Entity::OnParentChanged() {
    App& app = App::Current();
    // The scene is settled before activity is refreshed; an entity without a parent keeps its
    // scene.
    if (Transform* p = transform_.parent(); p && &p->entity().scene() != scene_)
        app.MoveToScene(*this, p->entity().scene());
    app.RefreshActive(*this);
}

}  // namespace engine
