/*
 * Installs an app's systems in a fixed order, content first and the sound device last, with the
 * options deciding on the GUI and the device.
 */
#include "engine/setup/PlatformSetup.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLoader.h"
#include "engine/gui/GuiSystem.h"
#include "engine/physics/AddPhysics.h"
#include "engine/ui/UiSystems.h"

namespace engine {

void AddPlatform(App& app, const PlatformOptions& options) {
    ContentLoader::LoadInto(app);
    AddInputAndUiSystems(app);
    AddPhysics(app);  // after the input: the press system reads the frame's pointer
    // guiDrawData has an effect only when the GUI itself is on.
    if (options.gui) {
        GuiSystem::Options gui;
        gui.buildDrawData = options.guiDrawData;
        AddGuiSystem(app, gui);
    }
    if (options.audioDevice) AudioSystem::Of(app).OpenDevice();
}

}  // namespace engine
