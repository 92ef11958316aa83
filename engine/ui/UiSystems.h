#pragma once

namespace engine {

class App;

// Adds engine::Input, the platform overlays' capture of it, and then the widgets' EventSystem,
// which must read the input after it.
// Either one already present is kept. Call it before any other system that reads the input.
void AddInputAndUiSystems(App& app);

}  // namespace engine
