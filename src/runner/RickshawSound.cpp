// Sound-only rickshaw handlers.
#include "runner/RickshawSound.h"

#include "platform/audio/audio_source.h"

// Plays a rickshaw's horn and engine through the one audio source found in Start; without a source
// the handlers do nothing.
void RickshawSound::Start() {
    engine().setTargetFrameRate(60);
    source = gameObject().getComponent<kv::AudioSource>();
}

void RickshawSound::hornPlay() {
    if (kv::AudioSource* audio = source.get()) audio->playOneShot(Horn, 0.5f);
}

void RickshawSound::RickMoveSound() {
    kv::AudioSource* audio = source.get();
    if (!audio) return;
    // The engine becomes the source's own clip, unlike the horn.
    audio->setClip(RickshawPlay);
    audio->play();
}

void RickshawSound::stopRickshawsound() {
    if (kv::AudioSource* audio = source.get()) audio->stop();
}
