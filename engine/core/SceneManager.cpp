/*
 * Registers scene builders and holds at most one requested load until it is taken. Requests copy
 * an entry into pending_ instead of building anything, so the current scene stays intact while its
 * own code asks for the next one. Lookups go by position in the build list or by name.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::Persistent)),
      templates_(std::make_unique<Scene>("Templates", -1, Scene::Kind::Templates)),
      active_(std::make_unique<Scene>("Untitled", -1, Scene::Kind::Normal)) {}

int SceneManager::Add(std::string name, SceneBuilder builder) {
    // The index is the entry's position, so the first scene gets 0 and NameAt can index the list
    // directly.
    int index = count();
    buildList_.push_back({std::move(name), std::move(builder), index});
    return index;
}

void SceneManager::AddNamed(std::string name, SceneBuilder builder) {
    named_.push_back({std::move(name), std::move(builder), -1});
}

std::string SceneManager::NameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count()) return {};
    return buildList_[static_cast<size_t>(buildIndex)].name;
}

std::vector<std::string> SceneManager::NamedNames() const {
    std::vector<std::string> names;
    for (const Entry& e : named_) names.push_back(e.name);
    return names;
}

int SceneManager::IndexOf(std::string_view name) const {
    // With duplicate names the first one added wins.
    for (const auto& s : buildList_)
        if (s.name == name) return s.buildIndex;
    return -1;
}

void SceneManager::RequestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= count()) {
        Log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    // A copy, so the builder stays in the list for later loads. A second request before the load
    // is taken replaces the first.
    pending_ = buildList_[static_cast<size_t>(buildIndex)];
}

void SceneManager::RequestLoad(std::string_view name) {
    // The build list is searched first and hides a named scene of the same name.
    for (const auto* list : {&buildList_, &named_})
        for (const auto& s : *list)
            if (s.name == name) {
                pending_ = s;
                return;
            }
    Log::Error("Scene \"" + std::string(name) + "\" is not in the build list");
}

std::optional<SceneManager::Entry> SceneManager::TakePendingLoad() {
    std::optional<Entry> entry = std::move(pending_);
    // A moved-from optional still holds a value; without the reset hasPendingLoad would stay true.
    pending_.reset();
    return entry;
}

}  // namespace engine
