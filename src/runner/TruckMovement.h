// TruckMovement: a truck of the traffic; seen from further away, one engine voice per pack use.
#pragma once

#include "platform/audio/audio_clip.h"
#include "runner/TrafficVehicle.h"

class TruckMovement : public TrafficVehicle {
  public:
    kv::AudioClipRef TruckMovementSound;

    static constexpr float kRange = 80.0f;

  protected:
    void voices(kv::AudioSource& audio, float distance) override;
    float range() const override { return kRange; }
};
