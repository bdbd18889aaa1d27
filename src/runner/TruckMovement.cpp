// Truck voice: once per pack use (the track builder clears soundplay when it recycles the pack).
#include "runner/TruckMovement.h"

#include "platform/audio/audio_source.h"

void TruckMovement::voices(kv::AudioSource& audio, float) {
    if (!soundplay && soundOn()) {
        audio.playOneShot(TruckMovementSound);
        soundplay = true;
    }
}
