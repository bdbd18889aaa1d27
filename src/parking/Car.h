// A parking car: its record, its drive along its own axis, the tap that selects it, its bump and
// marker reactions and the exit sequence that carries it along its wall's path to a spot.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/pick/pointer_pick.h"

namespace kv {
class Animator;
class AudioSource;
class GameObject;
class ParticleEffect;
class Rigidbody;
}  // namespace kv

class Car : public kv::Component, public kv::PointerDownHandler {
  public:
    kv::Rigidbody* rb = nullptr;
    bool play = true;
    bool drive = false;
    bool move = false;
    bool horizontal = false;
    int direction = 1;
    float speed = 10.0f;
    kv::Animator* anim = nullptr;
    std::vector<kv::Ref<kv::ParticleEffect>> angryEmoji;
    std::vector<kv::Ref<kv::ParticleEffect>> happyEmoji;
    kv::Ref<kv::ParticleEffect> hitPrticles;
    kv::Ref<kv::GameObject> smoke;
    kv::Ref<kv::GameObject> engineSoundFx;
    std::vector<glm::vec3> waypoints;
    kv::Ref<kv::GameObject> parkingSoundFx;
    kv::Ref<kv::GameObject> lights;
    kv::AudioClipRef carCollide;
    kv::AudioClipRef hurdleCollide;
    kv::AudioSource* soundFx = nullptr;

    // Seconds of the tweens of the exit sequence.
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kTurnSeconds = 0.2f;
    // Time scale while cars drive out, and how long the set-back after a bump is against one
    // frame's travel.
    static constexpr float kLeavingTimeScale = 0.8f;
    static constexpr float kSetBackFrames = 2.5f;

    // One driving step of speed × scaled frame time along the axis.
    void MoveCar(int direction);
    // Launch: constraints cleared, then rotation and height frozen; drive becomes true.
    void StartMoving();
    // The set-back after a bump: the object (not the body) jumps back, then everything is frozen
    // and the frame tick stops.
    void MoveBackCar(int direction);
    void HitByCar();
    void HitByHurdle();
    void Continue();
    // Starts the exit sequence towards the boundary wall `other` (which carries a PathPoints).
    void MoveOnWay(kv::GameObject& other, bool lr);
    void DisableCar();

    // World axis of travel: X for a horizontal car, Z otherwise.
    glm::vec3 axis() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const kv::Collision& collision) override;
    void OnTriggerEnter(kv::Collider& other) override;
    void OnMouseDown() override;

  private:
    void lookUp();
    void playRandom(const std::vector<kv::Ref<kv::ParticleEffect>>& effects);
    void showHitAt(const glm::vec3& worldPoint);
    void driveRoad(kv::GameObject& wall);
};
