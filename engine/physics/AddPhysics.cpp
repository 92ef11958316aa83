/*
 * Looks each system up by type before adding it, so systems the app already has stay as they are.
 */
#include "engine/physics/AddPhysics.h"

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PointerOverColliders.h"

namespace engine {

void AddPhysics(App& app) {
    if (!app.GetSystem<Input>()) app.AddSystem<Input>();
    if (!app.GetSystem<PhysicsWorld>()) app.AddSystem<PhysicsWorld>();
    if (!app.GetSystem<PointerOverColliders>()) app.AddSystem<PointerOverColliders>();
}

}  // namespace engine
