#pragma once
#include <vector>

#include "engine/core/App.h"
#include "engine/platform/Overlay.h"

namespace engine {

// The overlays of the platform clients, for the front end that draws them and for tests and
// drive scripts that close them. An advertisement lies on top of the game-services screens.
class PlatformOverlays {
public:
    // Visible overlays, top-most first.
    static std::vector<Overlay*> Visible(App& app);
    // Closes the top-most visible overlay; false when none is visible.
    static bool CloseTop(App& app);
};

}  // namespace engine
