#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

// Which scenes an app can load and which it holds: the build list (loaded by index or name), the
// named scenes (by name only), the load waiting for the next frame, and the three scenes that
// own entities: the active one, the survivors of loads (DontDestroyOnLoad) and the templates.
// It only keeps the books: the App that owns it unloads, wakes and tells its systems. Do not
// hold a Scene& across a load; the active scene is a new object after each.
class SceneManager {
public:
    struct Entry {
        std::string name;
        SceneBuilder builder;
        int buildIndex;  // -1 for a named scene
    };

    SceneManager();

    int Add(std::string name, SceneBuilder builder);  // the next build index
    void AddNamed(std::string name, SceneBuilder builder);
    int count() const { return static_cast<int>(buildList_.size()); }
    std::string NameAt(int buildIndex) const;  // "" when out of range
    int IndexOf(std::string_view name) const;  // -1 when not in the build list
    std::vector<std::string> NamedNames() const;

    // Keeps the scene for the next frame; an unknown one is logged and changes nothing.
    void RequestLoad(int buildIndex);
    void RequestLoad(std::string_view name);
    bool hasPendingLoad() const { return pending_.has_value(); }
    std::optional<Entry> TakePendingLoad();

    Scene& active() const { return *active_; }
    Scene& persistent() const { return *persistent_; }
    Scene& templates() const { return *templates_; }

private:
    friend class App;  // unloads the scenes in place and puts the next active one in

    std::vector<Entry> buildList_;
    std::vector<Entry> named_;
    std::optional<Entry> pending_;
    // Made in this order, as the app always made them.
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> active_;
};

}  // namespace engine
