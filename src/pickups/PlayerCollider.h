// PlayerCollider: the runner body's contact handler — coins, power-up pickups and the hit that ends
// the run unless the shield is on.
#pragma once

#include "pickups/PickupSounds.h"
#include "platform/core/engine.h"
#include "progress/Strings.h"

class BonusManager;
class ScoreScript;

class PlayerCollider : public kv::Component {
  public:
    // The runner's object (PlayerMovement and animator), set in the scene.
    kv::Ref<kv::GameObject> Player;
    Strings preferenceString;
    kv::Ref<BonusManager> bonusmanager;
    kv::Ref<ScoreScript> scorescript;
    // Bound at Start to the sound component on the "GameSound" object; the scene gives its type.
    PickupSounds gamesound;

    static constexpr float kHitSetBack = 2.0f;

    void Start() override;
    void OnTriggerEnter(kv::Collider& other) override;

    // The hit: sound, runner down, set back 2 in z, "Death" trigger. Repeats on every contact.
    void hit();

  private:
    void bodyPickup(kv::GameObject& coin, int value);
};
