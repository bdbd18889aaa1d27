// Counting happens every frame from state the run already keeps, allocating nothing; the store is
// written once, at game over.
#include "runflow/RunGoals.h"

#include <algorithm>

#include "goals/GoalToast.h"
#include "goals/daily.h"
#include "pickups/BonusManager.h"
#include "platform/prefs/prefs_store.h"
#include "progress/chosen_character.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"
#include "runner/street_obstacles.h"

namespace {
// How far beside an obstacle's box the runner's middle may be and still have passed over or under it.
constexpr float kBodyHalfWidth = 0.3f;
}  // namespace

void RunGoals::Start() {
    tally_.character = progress::chosenCharacter(engine());
    if (const PlayerMovement* r = runner.get()) lastZ_ = r->transform().position().z;
}

void RunGoals::Update() {
    if (recorded_) return;
    const PlayerMovement* r = runner.get();
    if (!r) return;
    const float z = r->transform().position().z;
    if (r->isAlive && !wasAlive_) ++tally_.revives;
    if (r->isAlive && !r->ispause) countPasses(*r, z);
    if (const BonusManager* bonus = BonusManager::instance.get()) {
        if (bonus->ismagnet && !hadMagnet_) ++tally_.magnets;
        if (bonus->isjetpack && !hadJetpack_) ++tally_.jetpacks;
        // The revive's own shield is not one picked up.
        if (bonus->isshield && !hadShield_ && wasAlive_) ++tally_.shields;
        hadMagnet_ = bonus->ismagnet;
        hadJetpack_ = bonus->isjetpack;
        hadShield_ = bonus->isshield;
    }
    wasAlive_ = r->isAlive;
    lastZ_ = z;
    tally_.distance = std::max(tally_.distance, static_cast<int>(z));
    if (const ScoreScript* s = score.get()) {
        tally_.score = s->currentScore;
        tally_.coins = s->coinscollected;
    }
    const uiManager* hud = uiManager::instance.get();
    const kv::GameObject* over = hud ? hud->GameOverPanel.get() : nullptr;
    if (over && over->activeSelf()) record();
}

void RunGoals::countPasses(const PlayerMovement& r, float z) {
    TileManager2* street = track.get();
    if (!street || z <= lastZ_) return;
    const float x = r.transform().position().x;
    const float from = lastZ_;
    ::runner::forEachObstacle(*street, [&](const ::runner::StreetObstacle& o) {
        // Passed this frame: its back edge went from ahead of the runner to behind it.
        if (o.moving || o.zMax <= from || o.zMax > z) return;
        if (x < o.xMin - kBodyHalfWidth || x > o.xMax + kBodyHalfWidth) return;
        if (o.kind == ::runner::ObstacleKind::Low) ++tally_.jumped;
        if (o.kind == ::runner::ObstacleKind::Overhead) ++tally_.slid;
    });
}

void RunGoals::record() {
    recorded_ = true;
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    tally_.date = goals::today(engine());
    goals::recordRun(store, tally_);
    goals::DailyRunResult day;
    if (daily) day = goals::recordDailyRun(store, tally_.date, tally_.score);
    goals::GoalToast* t = toast.get();
    if (!t) return;
    if (day.bonus > 0) t->say("Daily run bonus: +" + std::to_string(day.bonus) + " coins");
    if (daily && day.newBest) t->say("New daily best: " + std::to_string(day.best));
    t->announceReached();
}
