// ScoreScript: the run's score, coin count and speed level, with the level-up schedule.
#pragma once

#include "platform/core/engine.h"
#include "progress/Strings.h"

namespace kv {
class Text;
}
class PlayerMovement;

class ScoreScript : public kv::Component {
  public:
    float CurrentLevelLimit = 20.0f;
    float maxLevel = 10.0f;
    float currentlevel = 1.0f;
    kv::Ref<kv::Text> Scoretxt;
    kv::Ref<kv::Text> Cointxt;
    int coinscollected = 0;
    int currentScore = 0;
    float mytimer = 0.0f;
    float currentTimeLimit = 0.0f;
    float timerinc = 30.0f;
    kv::Ref<PlayerMovement> motor;
    Strings prefstring;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;

    static constexpr int kScoreCeiling = 999999998;
    static constexpr int kRunCoinCeiling = 999999;

    void Start() override;
    void Update() override { scoreupdate(); }
    void OnGUI() override;

    int getScore() const { return currentScore; }
    int getCoins() const { return coinscollected; }
    void levelup();
    kv::Routine Myclock();
    // One score step; the routine of the same name would do exactly this and wait a frame.
    void scoreupdate();
};
