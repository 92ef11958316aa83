#include "engine/core/Component.h"

#include "engine/core/App.h"
#include "engine/core/Entity.h"

namespace engine {

// A copy belongs to no entity yet and has run none of its steps.
Component::Component(const Component& other)
    : Object(other), cloner_(other.cloner_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return entity_->transform();
}
const std::string& Component::name() const {
    return entity_->name();
}
bool Component::CompareTag(std::string_view tag) const {
    return entity_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    App::Current().SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return live_ && !IsDestroyed();
}

}  // namespace engine
