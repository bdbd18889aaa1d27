// RickshawMovement: a rickshaw that waits until it is in view and near, then drives at the runner,
// with its engine voice and one horn on approach; it stops for good at an "obstacle".
#pragma once

#include <glm/glm.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "runner/Strings.h"

namespace kv {
class AudioSource;
class CharacterController;
}  // namespace kv

class RickshawMovement : public kv::Component {
public:
    kv::Ref<kv::CharacterController> rickshawcontroller;
    float speed = 10.0f;
    glm::vec3 movement{0.0f};
    bool start = false;
    glm::vec3 startposition{0.0f};
    bool isShown = false;
    kv::AudioClipRef Horn;
    kv::AudioClipRef RickshawPlay;
    bool soundplay = false;
    bool ismoving = false;
    kv::Ref<kv::AudioSource> source;
    float currentspeed = 0.0f;
    Strings preferencestring;
    bool hornplay = false;

    static constexpr float kRange = 40.0f;
    static constexpr float kHornFar = 25.0f;
    static constexpr float kHornNear = 22.0f;

    void Start() override;
    void Update() override { RickshawMovetowwardPlayer(); }
    void OnTriggerEnter(kv::Collider& other) override;

    // One drive check; the routine of the same name would do exactly this and wait a frame.
    void RickshawMovetowwardPlayer();
    void hornPlay();
    void RickMoveSound();
    void stopRickshawsound();
};
