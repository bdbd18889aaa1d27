// RickshawMovement: a rickshaw of the traffic; its engine voice joins a sounding source, and it
// horns once on the approach.
#pragma once

#include "platform/audio/audio_clip.h"
#include "runner/TrafficVehicle.h"

class RickshawMovement : public TrafficVehicle {
  public:
    kv::AudioClipRef Horn;
    kv::AudioClipRef RickshawPlay;
    bool hornplay = false;

    static constexpr float kRange = 40.0f;
    static constexpr float kHornFar = 25.0f;
    static constexpr float kHornNear = 22.0f;

    void hornPlay();
    void RickMoveSound();

  protected:
    void voices(kv::AudioSource& audio, float distance) override;
    float range() const override { return kRange; }
};
