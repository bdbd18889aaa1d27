// Listener registration with the audio system.
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace kv {

void AudioListener::OnEnable() {
    if (auto* system = engine().services().get<AudioSystem>()) system->attach(*this);
}

void AudioListener::OnDisable() {
    if (auto* system = engine().services().get<AudioSystem>()) system->detach(*this);
}

}  // namespace kv
