// CoinCollider: one coin of the street — hides itself on any contact once the run has started, and
// is pulled in (and banked at close range) while the magnet is on.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "progress/Strings.h"

class BonusManager;

class CoinCollider : public kv::Component {
  public:
    Strings preferenceString;
    kv::Ref<kv::GameObject> Player;
    kv::Ref<BonusManager> bonusmager;
    // False until Start; contacts before then are ignored.
    bool play = false;

    static constexpr float kPullReach = 5.0f;
    static constexpr float kBankReach = 2.0f;

    void Start() override;
    void Update() override { checkMagnet(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(kv::Collider& other) override;

    // One magnet check: banks a coin within 2 units, draws in one within 5.
    void checkMagnet();

    // Coins of this engine whose component is enabled on an active object, in no particular order.
    // The list is kept by the coins themselves, so the power-up manager never searches the scene
    // for them; each engine has its own, so coins of another engine in the process never show.
    static const std::vector<CoinCollider*>& activeCoins(kv::Engine& engine);

    ~CoinCollider() override;

  private:
    void leaveList();
    std::vector<CoinCollider*>* list_ = nullptr;  // the engine's list, while in it
    int listIndex_ = -1;
};
