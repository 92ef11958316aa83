#pragma once
#include "engine/core/App.h"

namespace game {

// The owner of routines that must run to their end even when the scene that started them is
// left (a save's sharing steps): a behaviour on an entity kept across scene loads, made on first
// use. Routines started here must not hold pointers into a scene; they hold Refs.
class PersistentRoutines : public engine::Behaviour {
public:
    static constexpr const char* kEntityName = "PersistentRoutines";

    static PersistentRoutines& Of(engine::App& app);
    static engine::RoutineHandle Start(engine::Routine routine);
};

}  // namespace game
