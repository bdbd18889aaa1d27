// SoundManagerScript: the run's background music, looping on the audio source of the "MusicManager"
// object from scene start; muted rather than stopped when the "Music" setting is off.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "progress/Strings.h"

namespace kv {
class AudioSource;
}

class SoundManagerScript : public kv::Component {
  public:
    kv::AudioClipRef backgroundmusic;
    // The audio source of this component's own object, taken at Start.
    kv::Ref<kv::AudioSource> source;
    Strings preferencestring;

    void Start() override;
};
