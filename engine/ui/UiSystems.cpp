/*
 * Adds whichever of the three input and interface systems the app lacks, so a repeated call adds
 * nothing.
 */
#include "engine/ui/UiSystems.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/OverlayInput.h"

namespace engine {

void AddInputAndUiSystems(App& app) {
    // Checked before anything is added, as the Input added below would hide that it was missing.
    if (app.GetSystem<EventSystem>() && !app.GetSystem<Input>())
        Log::Warning("The EventSystem was added without an Input; widgets will get no pointer");
    if (!app.GetSystem<Input>()) app.AddSystem<Input>();
    if (!app.GetSystem<OverlayInput>()) app.AddSystem<OverlayInput>(app);
    if (!app.GetSystem<EventSystem>()) app.AddSystem<EventSystem>();
}

}  // namespace engine
