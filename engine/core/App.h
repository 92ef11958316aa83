#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/AppServices.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace engine {

// A part of the platform that takes a turn in each frame (physics, input, rendering, GUI).
class AppSystem {
public:
    virtual ~AppSystem() = default;
    virtual void PhysicsStep(float /*dt*/) {}  // after the behaviours' physics steps
    virtual void AfterPhysicsStep() {}         // contact and trigger events
    virtual void ReadInput() {}
    virtual void Render() {}
    virtual void BeginGui() {}
    virtual void EndGui() {}
    virtual void EndFrame() {}  // after the end-of-frame routines
    virtual void SceneLoaded(Scene& /*scene*/) {}
    // A component was attached to an entity (a template's too), before it wakes. Note what is
    // needed and act at a later turn: do not add or destroy entities or components here, and
    // do not copy a Ref, since the component may be part of a clone still being made.
    virtual void ComponentAttached(Component& /*component*/) {}
    // An entity's tag changed to another. As for ComponentAttached: note it and act at a later
    // turn; the entity may be in the middle of a contact or of its scene's building.
    virtual void TagChanged(Entity& /*entity*/) {}
};

struct AppConfig {
    // Names the data folder, the environment variables the app reads (NAME_DATA_DIR,
    // NAME_URL_OPENER) and the web requests' user agent.
    std::string name = "app";
    std::string dataDir;            // empty: the default data folder
    std::optional<uint32_t> seed;   // random seed; none: seeded from the clock
    double frameTime = 1.0 / 60.0;  // seconds per StepFrame() without an argument
    // False where the app cannot end on its own (a browser page): Quit() is then ignored with a
    // log line, and menus leave out their quit controls.
    bool canQuit = true;
};

// The runtime: scenes and their entities, the behaviour lifecycle and the frame loop. One app is
// current at a time; behaviours reach it through App::Current().
class App {
public:
    explicit App(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Current();
    static bool HasCurrent();

    Time& time() { return time_; }
    Screen& screen() { return screen_; }
    RoutineScheduler& routines() { return routines_; }
    Resources& resources() { return resources_; }
    Settings& settings();
    AppServices& services() { return services_; }
    const AppConfig& config() const { return config_; }

    // --- scenes (kept by scenes(); these forward to it)
    const SceneManager& scenes() const { return scenes_; }
    int AddScene(std::string name, SceneBuilder builder) {  // next build index
        return scenes_.Add(std::move(name), std::move(builder));
    }
    void AddNamedScene(std::string name, SceneBuilder builder) {  // loaded by name only
        scenes_.AddNamed(std::move(name), std::move(builder));
    }
    int sceneCount() const { return scenes_.count(); }
    std::string SceneNameAt(int buildIndex) const { return scenes_.NameAt(buildIndex); }
    // -1 when not in the build list
    int SceneIndexOf(std::string_view name) const { return scenes_.IndexOf(name); }
    // In the order they were added.
    std::vector<std::string> NamedSceneNames() const { return scenes_.NamedNames(); }
    // Takes effect when the next frame begins. An unknown scene is logged and ignored.
    void LoadScene(int buildIndex) { scenes_.RequestLoad(buildIndex); }
    void LoadScene(std::string_view name) { scenes_.RequestLoad(name); }
    bool HasPendingSceneLoad() const { return scenes_.hasPendingLoad(); }
    Scene& activeScene() { return scenes_.active(); }
    Scene& persistentScene() { return scenes_.persistent(); }
    void DontDestroyOnLoad(Entity& e);

    // --- entities
    Entity& CreateEntity(std::string name, Transform* parent = nullptr);
    // A template lives outside every scene and never runs; clones of it do.
    Entity& CreateTemplate(std::string name, Transform* parent = nullptr);
    Entity& Instantiate(const Entity& original, Transform* parent = nullptr);
    Entity& Instantiate(const Entity& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
    void Destroy(Entity& e);
    void Destroy(Component& c);

    // Active entities only, in the loaded scenes (the persistent one included).
    Entity* Find(std::string_view name) const;
    Entity* FindWithTag(std::string_view tag) const;
    std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindFirst() const {
        T* found = nullptr;
        ForEachActiveEntity([&](Entity& e) {
            if (T* t = e.GetComponent<T>(); t && t->enabled()) {
                found = t;
                return false;
            }
            return true;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        ForEachActiveEntity([&](Entity& e) {
            for (T* t : e.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

    // --- the loop
    void StepFrame() { StepFrame(config_.frameTime); }
    void StepFrame(double realSeconds);
    void RunFrames(int frames);
    // Steps until the condition holds (tested after each frame); false if it never did.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    bool running() const { return running_; }
    // The app-quit steps run at the end of this frame, then the loop ends.
    void Quit();

    // --- systems
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Runs a routine that no behaviour owns (engine services, tests).
    RoutineHandle StartRoutine(Routine routine) {
        return routines_.Start(std::move(routine), nullptr);
    }

    size_t behaviourCount() const { return stepLists_[kAllList].size() - holes_[kAllList]; }

private:
    friend class Entity;
    friend class Component;
    friend class Scene;
    friend class Behaviour;

    static constexpr size_t kFrameList = 0, kPhysicsList = 1, kGuiList = 2, kAllList = 3;

    // lifecycle
    void OnComponentAttached(Component& c);
    void OnTagChanged(Entity& e);
    void RefreshActive(Entity& e);
    void SetComponentEnabled(Component& c, bool enabled);
    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void BeginDeferredWake() { ++wakeDeferral_; }
    void EndDeferredWake();
    void MarkDestroyed(Entity& e);
    void MarkDestroyed(Component& c);
    void FlushDestroyed();
    void Unregister(Component& c);
    void RunFirstFrames();
    void ApplyPendingLoad();
    void UnloadScene(std::unique_ptr<Scene>& scene);
    void RunAppQuit();
    void MoveToScene(Entity& e, Scene& target);
    Entity& CloneTree(const Entity& src, Scene& scene, Transform* parent,
                      std::unordered_map<uint64_t, ObjectId>& map);
    void ForEachActiveEntity(const std::function<bool(Entity&)>& visit) const;
    template <class F>
    void ForEachBehaviour(size_t list, F&& f);
    template <class F>
    void ForEachSystem(F&& f);

    AppConfig config_;
    App* previous_;
    Time time_;
    Screen screen_;
    RoutineScheduler routines_;
    Resources resources_;
    AppServices services_;
    std::unique_ptr<Settings> settings_;
    std::vector<std::unique_ptr<AppSystem>> systems_;

    SceneManager scenes_;

    // Every woken behaviour, and per step kind the ones that override that step.
    std::array<std::vector<Behaviour*>, Behaviour::kStepKinds + 1> stepLists_;
    std::array<size_t, Behaviour::kStepKinds + 1> holes_{};
    std::vector<Ref<Behaviour>> pendingStarts_;
    int wakeDeferral_ = 0;
    std::vector<Ref<Component>> wakeQueue_;
    std::vector<Entity*> destroyedEntities_;
    std::vector<Component*> destroyedComponents_;
    double physicsAccumulator_ = 0.0;
    bool running_ = true;
    bool quitRequested_ = false;
};

// Shorthands for behaviour code.
inline App& app() {
    return App::Current();
}
inline Time& time() {
    return App::Current().time();
}
inline void Destroy(Entity& e) {
    App::Current().Destroy(e);
}
inline void Destroy(Component& c) {
    App::Current().Destroy(c);
}

}  // namespace engine
