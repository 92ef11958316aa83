#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Entity;
class Transform;

// A set of entities loaded together. Besides the loaded scene there is one scene of entities
// kept across loads, and a store of templates whose entities never run.
class Scene {
public:
    enum class Kind { Normal, Persistent, Templates };

    Scene(std::string name, int buildIndex, Kind kind);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Kind kind() const { return kind_; }

    Entity& CreateEntity(std::string name, Transform* parent = nullptr);
    // Every entity of the scene, roots and children, in creation order.
    const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
    std::vector<Entity*> roots() const;

private:
    friend class App;
    friend class Entity;
    std::string name_;
    int buildIndex_;
    Kind kind_;
    std::vector<std::unique_ptr<Entity>> entities_;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
