#pragma once
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game {

// Base of the long-lived managers: `Instance()` returns the one T of the loaded scenes and makes a
// temporary one when there is none. T names itself through `static constexpr const char*
// kClassName`.
template <class T>
class MonoManager : public engine::Behaviour {
public:
    static T* Instance() {
        if (T* present = m_Instance.get()) return present;
        auto found = engine::app().template FindAll<T>();
        m_Instance = found.empty() ? nullptr : found.front();
        if (!m_Instance) {
            const std::string name = T::kClassName;
            engine::Log::Warning("No instance of " + name + ", a temporary one is created.");
            isTemporaryInstance = true;
            engine::Entity& holder = engine::app().CreateEntity("Temp Instance of " + name);
            m_Instance = &holder.AddComponent<T>();
            if (!m_Instance) engine::Log::Error("Problem during the creation of " + name);
        }
        if (!_isInitialized && m_Instance) {
            _isInitialized = true;
            m_Instance->Init();
        }
        return m_Instance.get();
    }

    virtual void Init() {}

    // The base's creation step, for a manager that has none of its own.
    void OnCreate() override {
        if (!m_Instance) {
            m_Instance = static_cast<T*>(this);
        } else if (m_Instance.get() != this) {
            engine::Log::Error(std::string("Another instance of ") + T::kClassName +
                               " is already exist! Destroying self...");
            engine::Destroy(*this);
            return;
        }
        if (!_isInitialized) {
            engine::app().DontDestroyOnLoad(entity());
            _isInitialized = true;
            m_Instance->Init();
        }
    }

    void OnAppQuit() override { m_Instance = nullptr; }

    // Forgets the class-wide state; each test starts a new run.
    static void ResetClassState() {
        m_Instance = nullptr;
        isTemporaryInstance = false;
        _isInitialized = false;
    }

    inline static engine::Ref<T> m_Instance;
    inline static bool isTemporaryInstance = false;
    inline static bool _isInitialized = false;
};

}  // namespace game
