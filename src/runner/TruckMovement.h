// TruckMovement: a truck that waits until it is in view and near, then drives at the runner;
// it stops for good at an "obstacle".
#pragma once

#include <glm/glm.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "runner/Strings.h"

namespace kv {
class AudioSource;
class CharacterController;
}  // namespace kv

class TruckMovement : public kv::Component {
public:
    kv::Ref<kv::CharacterController> rickshawcontroller;
    float speed = 10.0f;
    glm::vec3 movement{0.0f};
    bool start = false;
    glm::vec3 startposition{0.0f};
    bool isShown = false;
    kv::AudioClipRef TruckMovementSound;
    bool soundplay = false;
    bool ismoving = false;
    kv::Ref<kv::AudioSource> source;
    float currentspeed = 0.0f;
    Strings preferencestring;

    static constexpr float kRange = 80.0f;

    void Start() override;
    void Update() override { RickshawMovetowwardPlayer(); }
    void OnTriggerEnter(kv::Collider& other) override;

    // One drive check (the name is shared with the rickshaw's).
    void RickshawMovetowwardPlayer();
    void stopRickshawsound();
};
