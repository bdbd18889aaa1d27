// A headless run with everything the pickups meet: the runner with its body trigger and magnet
// hand, the power-up manager and its objects, the score board, a counting sound board, coins,
// obstacles and pickup objects.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "pickups/PickupSounds.h"
#include "pickups/ReviveHud.h"
#include "platform/core/engine.h"
#include "runner/support/run_world.h"

class BonusManager;
class PlayerCollider;
class ScoreScript;
namespace kv {
class Animator;
class Image;
}  // namespace kv

// Stands in for the game sounds: counts what the pickups ask for.
class CountingSounds : public kv::Component, public PickupSounds {
  public:
    int coins = 0;
    int hits = 0;
    void CoinCollectSoundPlay() override { ++coins; }
    void playerhitsoundPlay() override { ++hits; }
};

// Stands in for the HUD's side of the revive.
class FakeHud : public kv::Component, public ReviveHud {
  public:
    int k = 1;
    bool panelShown = true;
    void clearReviveLatch() override { k = 0; }
    void hideRevivePanel() override { panelShown = false; }
};

struct PickupWorld : RunWorld {
    // The hand sits to the runner's left, so coins flown to it never cross the body.
    static constexpr glm::vec3 kHandOffset{-3.0f, 1.0f, 0.0f};

    PlayerMovement* runner = nullptr;
    kv::GameObject* body = nullptr;
    PlayerCollider* collider = nullptr;
    kv::GameObject* hand = nullptr;
    kv::GameObject* handFlare = nullptr;
    BonusManager* manager = nullptr;
    ScoreScript* score = nullptr;
    CountingSounds* sounds = nullptr;
    kv::Animator* anim = nullptr;
    kv::Image* bar = nullptr;
    kv::GameObject* powerbar = nullptr;
    kv::GameObject* flare = nullptr;
    kv::GameObject* shield = nullptr;
    kv::GameObject* rocket = nullptr;

    // Builds the run; `standStill` sets the runner's speed to 0 so that distances stay put.
    explicit PickupWorld(bool standStill = true);

    int wallet() const;
    void setWallet(int coins);
    glm::vec3 runnerAt() const;

    // A coin with its trigger, CoinCollider and Rotatecoin at a world position.
    kv::GameObject& coin(const std::string& tag, glm::vec3 at);
    // A static trigger box (obstacle, rickshaw or pickup object) standing on the street.
    kv::GameObject& box(const std::string& tag, glm::vec3 at, glm::vec3 size = {1.5f, 2.0f, 1.5f});
    // A kinematic trigger box that moves into whatever it is placed over.
    kv::GameObject& mover(glm::vec3 at);
};
