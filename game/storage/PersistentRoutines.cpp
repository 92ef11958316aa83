/*
 * Start runs a routine on the owner that Of finds or, failing that, makes.
 */
#include "game/storage/PersistentRoutines.h"

namespace game {

PersistentRoutines& PersistentRoutines::Of(engine::App& app) {
    // An owner already destroyed is passed over, so a new one replaces it.
    for (PersistentRoutines* present : app.FindAll<PersistentRoutines>())
        if (!present->IsDestroyed()) return *present;
    engine::Entity& holder = app.CreateEntity(kEntityName);
    app.DontDestroyOnLoad(holder);
    return holder.AddComponent<PersistentRoutines>();
}

engine::RoutineHandle PersistentRoutines::Start(engine::Routine routine) {
    return Of(engine::app()).StartRoutine(std::move(routine));
}

}  // namespace game
