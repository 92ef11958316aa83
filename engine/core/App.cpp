/*
 * Runs the app: scene changes, entity lookup and the frame loop. StepFrame drives a frame in a
 * fixed order: pending scene load, clocks, first frames, zero or more physics steps, input, frame
 * steps, rendering, GUI, end-of-frame work, then the flush of destroyed objects and a requested
 * quit. During a frame, behaviours and systems are walked by index, because a step may append to
 * their lists. A behaviour gets no physics, frame or GUI step before RunFirstFrames has marked it
 * started. Load and quit requests are only recorded when made and take effect at their place in
 * the frame.
 */
#include "engine/core/App.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {
namespace {
App* current = nullptr;
}

// Apps nest: the constructor covers the current app and the destructor uncovers it, so they must
// be destroyed in reverse order of creation.
App::App(AppConfig config) : config_(std::move(config)), previous_(current) {
    current = this;
    if (config_.seed) {
        Random::Seed(*config_.seed);
    } else {
        Random::Seed(
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    services_.SetAppName(config_.name);
    services_.SetDataFolder(AppServices::ResolveDataFolder(config_.name, config_.dataDir));
}

App::~App() {
    // Systems outlive the scenes, and `current` is restored last, so code run by the unloading can
    // still reach both. The second StopAll ends routines started meanwhile.
    routines_.StopAll();
    UnloadScene(scenes_.active_);
    UnloadScene(scenes_.persistent_);
    UnloadScene(scenes_.templates_);
    routines_.StopAll();
    systems_.clear();
    current = previous_;
}

App& App::Current() {
    if (!current) throw std::logic_error("no app is running");
    return *current;
}

bool App::HasCurrent() {
    return current != nullptr;
}

Settings& App::settings() {
    if (!settings_) settings_ = std::make_unique<Settings>(services_.dataFolder() / "settings.db");
    return *settings_;
}

// ---------------------------------------------------------------- scenes

void App::ApplyPendingLoad() {
    std::optional<SceneManager::Entry> entry = scenes_.TakePendingLoad();
    if (!entry) return;
    UnloadScene(scenes_.active_);
    scenes_.active_ = std::make_unique<Scene>(entry->name, entry->buildIndex, Scene::Kind::Normal);
    Scene& loaded = scenes_.active();
    // Raises a counter that EndDeferredWake must match, so the two calls stay paired around the
    // builder.
    BeginDeferredWake();
    Guarded("scene " + entry->name, [&] { entry->builder(loaded); });
    EndDeferredWake();
    ForEachSystem([&](AppSystem& s) { s.SceneLoaded(loaded); });
}

void App::DontDestroyOnLoad(Entity& e) {
    Entity& root = e.transform().root().entity();
    Scene& persistent = scenes_.persistent();
    if (&root.scene() == &persistent || root.scene().kind() == Scene::Kind::Templates) return;
    MoveToScene(root, persistent);
}

void App::MoveToScene(Entity& e, Scene& target) {
    Scene& from = *e.scene_;
    if (&from != &target) {
        // The two scenes differ here, so the push_back leaves `it` valid. Only the owning pointer
        // moves; the entity keeps its address.
        auto it = std::find_if(from.entities_.begin(), from.entities_.end(),
                               [&](const auto& p) { return p.get() == &e; });
        if (it != from.entities_.end()) {
            target.entities_.push_back(std::move(*it));
            from.entities_.erase(it);
            e.scene_ = &target;
            Entity::ListChanged();
        }
    }
    for (Transform* child : e.transform_.children_) MoveToScene(child->entity(), target);
}

// ---------------------------------------------------------------- finding

void App::ForEachActiveEntity(const std::function<bool(Entity&)>& visit) const {
    // The active scene comes first, so it wins when both hold a match. `visit` must not add or
    // remove entities, which would break the iteration.
    for (const Scene* scene : {&scenes_.active(), &scenes_.persistent()})
        for (const auto& e : scene->entities_)
            if (e->activeInHierarchy_ && !e->IsDestroyed())
                if (!visit(*e)) return;
}

Entity* App::Find(std::string_view name) const {
    Entity* found = nullptr;
    ForEachActiveEntity([&](Entity& e) {
        if (e.name() != name) return true;
        found = &e;
        return false;
    });
    return found;
}

Entity* App::FindWithTag(std::string_view tag) const {
    Entity* found = nullptr;
    ForEachActiveEntity([&](Entity& e) {
        if (!e.CompareTag(tag)) return true;
        found = &e;
        return false;
    });
    return found;
}

std::vector<Entity*> App::FindAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    ForEachActiveEntity([&](Entity& e) {
        if (e.CompareTag(tag)) out.push_back(&e);
        return true;
    });
    return out;
}

// ---------------------------------------------------------------- the loop

// Indexed: a system may add another while it runs (a client made on first use); the new one
// takes its first turn in the next pass.
template <class F>
void App::ForEachSystem(F&& turn) {
    const size_t n = systems_.size();
    for (size_t i = 0; i < n; ++i) turn(*systems_[i]);
}

template <class F>
void App::ForEachBehaviour(size_t list, F&& step) {
    // Indexed: behaviours created by a step are appended and wait for the next pass.
    const std::vector<Behaviour*>& behaviours = stepLists_[list];
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours[i];
        // Tested just before each step, since an earlier one may have disabled or destroyed this
        // behaviour; null entries are skipped.
        if (b && b->live_ && b->started_ && !b->IsDestroyed()) {
            try {
                step(*b);
            } catch (const std::exception& e) {
                Log::Error("Error in \"" + b->name() + "\": " + e.what());
            }
        }
    }
}

void App::RunFirstFrames() {
    if (pendingStarts_.empty()) return;
    std::vector<Ref<Behaviour>> list;
    // Swapped out first, so behaviours queued by an OnFirstFrame wait for the next call.
    list.swap(pendingStarts_);
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (!b) continue;
        b->pendingStart_ = false;
        if (b->started_ || !b->live_) continue;  // an inactive one is queued again when enabled
        // Set before the call, so OnFirstFrame is not tried again if it fails.
        b->started_ = true;
        Guarded(b->name(), [&] { b->OnFirstFrame(); });
    }
}

void App::Quit() {
    if (!config_.canQuit) {
        Log::Info("Quit asked for where the app cannot end; it plays on");
        return;
    }
    quitRequested_ = true;
}

void App::StepFrame(double realSeconds) {
    if (!running_) return;
    ++time_.frameCount;
    ApplyPendingLoad();

    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    time_.realTime += realSeconds;
    double scale = std::max(0.0f, time_.timeScale);
    // Real time is capped before scaling: 0.5 s with a cap of 0.1 and a scale of 2 advances the
    // game by 0.2 s. A negative timeScale counts as 0.
    double scaled = std::min<double>(realSeconds, time_.maximumDeltaTime) * scale;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;

    RunFirstFrames();
    physicsAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime;
    if (scale > 0.0 && step > 0.0) {
        const float frameDelta = time_.deltaTime;
        // With a step of 0.02 and 0.05 accumulated, this runs twice and keeps 0.01 for the next
        // frame. The 1e-9 stops rounding error from holding back a step that is due.
        while (physicsAccumulator_ + 1e-9 >= step) {
            physicsAccumulator_ -= step;
            ++time_.fixedStepCount;
            time_.fixedTime += step;
            time_.inPhysicsStep = true;
            time_.deltaTime = static_cast<float>(step);
            ForEachBehaviour(kPhysicsList, [](Behaviour& b) { b.OnPhysicsStep(); });
            ForEachSystem([&](AppSystem& s) { s.PhysicsStep(static_cast<float>(step)); });
            ForEachSystem([&](AppSystem& s) { s.AfterPhysicsStep(); });
            routines_.Resume(RoutineScheduler::Phase::PhysicsStep, time_);
            time_.inPhysicsStep = false;
            time_.deltaTime = frameDelta;
        }
    }

    ForEachSystem([&](AppSystem& s) { s.ReadInput(); });
    // Behaviours queued during the physics steps start here, or ForEachBehaviour would skip them
    // this frame.
    RunFirstFrames();
    ForEachBehaviour(kFrameList, [](Behaviour& b) { b.OnFrame(); });
    routines_.Resume(RoutineScheduler::Phase::Frame, time_);

    ForEachSystem([&](AppSystem& s) { s.Render(); });
    ForEachSystem([&](AppSystem& s) { s.BeginGui(); });
    ForEachBehaviour(kGuiList, [](Behaviour& b) { b.OnGui(); });
    ForEachSystem([&](AppSystem& s) { s.EndGui(); });
    routines_.Resume(RoutineScheduler::Phase::EndOfFrame, time_);
    ForEachSystem([&](AppSystem& s) { s.EndFrame(); });

    FlushDestroyed();
    if (quitRequested_) {
        RunAppQuit();
        running_ = false;
    }
}

void App::RunFrames(int frames) {
    for (int i = 0; i < frames && running_; ++i) StepFrame();
}

bool App::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames && running_; ++i) {
        StepFrame();
        if (condition()) return true;
    }
    // Covers a maxFrames of 0 and an app already stopped. After a run that never met the
    // condition, it is tested once more with no frame in between.
    return condition();
}

void App::RunAppQuit() {
    // Iterates over a copy, since OnAppQuit may change the list.
    for (Behaviour* b : std::vector<Behaviour*>(stepLists_[kAllList]))
        if (b && b->live_ && !b->IsDestroyed()) Guarded(b->name(), [&] { b->OnAppQuit(); });
}

}  // namespace engine
