// Rickshaw voices: the engine only joins a source that is already sounding; the horn sounds once.
#include "runner/RickshawMovement.h"

#include "platform/audio/audio_source.h"

void RickshawMovement::voices(kv::AudioSource& audio, float d) {
    if (audio.isPlaying() && !soundplay && soundOn()) {
        audio.playOneShot(RickshawPlay);
        soundplay = true;
    }
    if (d > kHornNear && d < kHornFar && !hornplay && soundOn()) {
        audio.playOneShot(Horn);
        hornplay = true;
    }
}

void RickshawMovement::hornPlay() {
    kv::AudioSource* audio = source.get();
    if (!audio || !soundOn()) return;
    audio->setClip(Horn);
    audio->setLoop(false);
    audio->setTime(0.02);
    audio->play();
}

void RickshawMovement::RickMoveSound() {
    if (kv::AudioSource* audio = source.get()) audio->playOneShot(RickshawPlay);
}
