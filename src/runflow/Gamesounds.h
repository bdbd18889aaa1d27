// Gamesounds: the run's one-shot effects (coin pickup, level-up, hit) on the audio source of the
// "GameSound" object, muted at scene start unless the "Sound" setting is on.
#pragma once

#include "pickups/PickupSounds.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "progress/Strings.h"

namespace kv {
class AudioSource;
}

class Gamesounds : public kv::Component, public PickupSounds {
  public:
    kv::AudioClipRef coincollectsound;
    kv::AudioClipRef LevelUp;
    kv::AudioClipRef hitsound;
    // The audio source of this component's own object, taken at Start; until then every play skips.
    kv::Ref<kv::AudioSource> source;
    Strings preferenceString;

    void Start() override;
    // Each plays its clip once over whatever the source already plays, with looping off.
    void CoinCollectSoundPlay() override;
    void LevelUpSoundPlay();
    // Leaves the source at pitch 1.5 and volume 0.5 for every later one-shot of this scene.
    void playerhitsoundPlay() override;

  private:
    void playOnce(const kv::AudioClipRef& clip);
};
