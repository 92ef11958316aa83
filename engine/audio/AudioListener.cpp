/*
 * Passes the listener volume to and from the current app's sound system, which is created on first
 * use.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    return AudioSystem::Of(App::Current()).listenerVolume();
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Of(App::Current()).SetListenerVolume(volume);
}

}  // namespace engine
