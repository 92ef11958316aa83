#pragma once
#include "engine/core/App.h"

namespace engine {

struct PlatformOptions {
    bool gui = true;           // the immediate-mode GUI pass
    bool guiDrawData = false;  // keep the GUI's draw data for a window to draw
    bool audioDevice = false;  // play through the sound device (silent when it cannot open)
};

// Everything a game run needs besides its scenes, in the order the frame wants it: the content
// of the content folder, input and the UI event system, physics and the press system, the GUI.
void AddPlatform(App& app, const PlatformOptions& options = {});

}  // namespace engine
