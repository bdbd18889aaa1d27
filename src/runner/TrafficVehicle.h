// TrafficVehicle: what rickshaws and trucks share — waiting until in view and in range, driving at
// the runner along -Z, and stopping for good at an "obstacle". Each kind adds its own voices.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "progress/Strings.h"

namespace kv {
class AudioSource;
class CharacterController;
}  // namespace kv

class TrafficVehicle : public kv::Component {
  public:
    kv::Ref<kv::CharacterController> rickshawcontroller;
    float speed = 10.0f;
    glm::vec3 movement{0.0f};
    bool start = false;
    glm::vec3 startposition{0.0f};
    bool isShown = false;
    bool soundplay = false;
    bool ismoving = false;
    kv::Ref<kv::AudioSource> source;
    float currentspeed = 0.0f;
    Strings preferencestring;

    void Start() override;
    void Update() override { RickshawMovetowwardPlayer(); }
    void OnTriggerEnter(kv::Collider& other) override;

    // One drive check (both kinds use this name).
    void RickshawMovetowwardPlayer();
    void stopRickshawsound();

  protected:
    // The runner is this close and the vehicle is about to move: sound what this kind sounds.
    virtual void voices(kv::AudioSource& audio, float distance) = 0;
    // Distance within which the vehicle drives.
    virtual float range() const = 0;
    bool soundOn() const;
};
