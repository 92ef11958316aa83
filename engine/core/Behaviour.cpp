/*
 * Ties routines to the behaviour that owns them and refuses to start one on a destroyed behaviour
 * or an inactive entity.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

// Only steps_ is carried over; start flags, list slots and the routine count begin fresh.
Behaviour::Behaviour(const Behaviour& other) : Component(other), steps_(other.steps_) {}

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (IsDestroyed() || !entity().activeInHierarchy()) {
        Log::Warning("A routine of \"" + name() +
                     "\" was not started: its entity is inactive or destroyed");
        return {};
    }
    return App::Current().routines().Start(std::move(routine), this);
}

void Behaviour::StopAllRoutines() {
    App::Current().routines().StopOwnedBy(*this);
}

}  // namespace engine
