// RickshawSound: sound-only handlers for a rickshaw (horn, engine, stop), bound by the scene.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace kv {
class AudioSource;
}

class RickshawSound : public kv::Component {
  public:
    kv::AudioClipRef Horn;
    kv::AudioClipRef RickshawPlay;
    kv::Ref<kv::AudioSource> source;

    void Start() override;
    void hornPlay();
    void RickMoveSound();
    void stopRickshawsound();
};
