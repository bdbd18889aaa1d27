// PlayerCollider: the runner body's contact handler — coins, power-up pickups and the hit that ends
// the run unless the shield is on.
#pragma once

#include "pickups/PickupSounds.h"
#include "platform/core/engine.h"
#include "platform/core/link.h"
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
    // The one-shot sounds of the "GameSound" object, set by the scene; empty plays nothing.
    kv::Link<PickupSounds> gamesound;

    static constexpr float kHitSetBack = 2.0f;

    void Start() override;
    void OnTriggerEnter(kv::Collider& other) override;

    // The hit: sound, runner down, set back 2 in z, "Death" trigger. Repeats on every contact.
    void hit();

  private:
    void bodyPickup(kv::GameObject& coin, int value);
};
