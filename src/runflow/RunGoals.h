// RunGoals: watches a run for what the goals count (distance, coins, power-ups picked up, revives,
// barriers jumped and slid under) and, once the game-over panel is up, records the run (bests,
// totals, the board of best runs, the daily run) and lets the toast tell of what it reached. A run
// left before its game over (Home from the pause panel) is given up and recorded nowhere.
#pragma once

#include "goals/run_records.h"
#include "platform/core/engine.h"

class BonusManager;
class PlayerMovement;
class ScoreScript;
class TileManager2;
class uiManager;
namespace goals {
class GoalToast;
}

class RunGoals : public kv::Component {
  public:
    kv::Ref<PlayerMovement> runner;
    kv::Ref<ScoreScript> score;
    kv::Ref<TileManager2> track;
    kv::Ref<goals::GoalToast> toast;
    // Whether this run is the daily run (its own best and the day's bonus).
    bool daily = false;

    void Start() override;
    void Update() override;

    const goals::RunTally& tally() const { return tally_; }
    bool recorded() const { return recorded_; }

  private:
    void countPasses(const PlayerMovement& runner, float z);
    void record();

    goals::RunTally tally_;
    float lastZ_ = 0.0f;
    bool wasAlive_ = true;
    bool hadMagnet_ = false, hadJetpack_ = false, hadShield_ = false;
    bool recorded_ = false;
};
