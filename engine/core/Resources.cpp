/*
 * Files assets and templates under the name each had when added; a later SetName does not move the
 * entry.
 */
#include "engine/core/Resources.h"

#include "engine/core/Entity.h"

namespace engine {

void Resources::Add(std::shared_ptr<Resource> resource) {
    if (!resource) return;
    auto [first, last] = assets_.equal_range(resource->name());
    for (auto it = first; it != last; ++it) {
        const Resource& kept = *it->second;
        const Resource& added = *resource;
        // Compares exact dynamic types, so a Picture and a Sound can share a name side by side.
        if (typeid(kept) == typeid(added)) {
            it->second = std::move(resource);  // same name and kind: the newer one wins
            return;
        }
    }
    assets_.emplace(resource->name(), std::move(resource));
}

void Resources::AddTemplate(Entity& e) {
    // Stores a handle without ownership: a destroyed template loads as null, and a later one of
    // the same name replaces it.
    templates_[e.name()] = Ref<Entity>(&e);
}

Entity* Resources::LoadTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

void Resources::Clear() {
    assets_.clear();
    templates_.clear();
}

}  // namespace engine
