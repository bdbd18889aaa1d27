// MagnetCollider1: the coin collector on the magnet hand — banks every coin that enters it and
// flashes the hand's flare.
#pragma once

#include "pickups/PickupSounds.h"
#include "platform/core/engine.h"
#include "platform/core/link.h"
#include "progress/Strings.h"

class BonusManager;
class ScoreScript;

class MagnetCollider1 : public kv::Component {
  public:
    kv::Ref<BonusManager> bonusmanager;
    kv::Ref<ScoreScript> scorescript;
    // The one-shot sounds on `gamesoundmanager`, set by the scene; empty plays nothing.
    kv::Link<PickupSounds> gamesound;
    kv::Ref<kv::GameObject> gamesoundmanager;
    kv::Ref<kv::GameObject> magnetFlare;
    Strings preferenceString;

    void Start() override;
    void OnTriggerEnter(kv::Collider& other) override;

    kv::Routine MagnetFlash();
};
