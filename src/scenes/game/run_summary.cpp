/*
 * Copies the run's figures into the headless summary by looking up the live objects at the moment
 * of the call, keeping nothing between calls. The score object decides whether there is a run to
 * report: without it the function returns before writing a key. The player, its hit counter, the
 * street and the power-up manager may be missing, and their keys are then written as zero or
 * false.
 */
#include "scenes/game/run_summary.h"

#include "pickups/BonusManager.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"
#include "runflow/run_hud.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"
#include "runner/TileManager2.h"
#include "scenes/game/HitCounter.h"

namespace game {

void fillRunSummary(kv::Engine& engine, nlohmann::json& summary) {
    ScoreScript* score = engine.findObjectOfType<ScoreScript>();
    if (!score) return;
    kv::GameObject* player = engine.findWithTag(tag_names::kPlayer);
    PlayerMovement* runner = player ? player->getComponent<PlayerMovement>() : nullptr;
    summary["score"] = score->currentScore;
    summary["level"] = static_cast<int>(score->currentlevel);
    summary["run_coins"] = score->coinscollected;
    summary["wallet"] = progress::Wallet::of(engine).balance();
    summary["alive"] = runner ? runner->isAlive : false;
    summary["speed"] = runner ? runner->speed : 0.0f;
    summary["distance"] = player ? player->transform().position().z : 0.0f;
    // The counter may sit on a child of the player, so the search goes down the hierarchy.
    HitCounter* hits = player ? player->getComponentInChildren<HitCounter>() : nullptr;
    summary["hits"] = hits ? hits->hits : 0;
    TileManager2* tiles = engine.findObjectOfType<TileManager2>();
    summary["tiles_laid"] = tiles ? tiles->tilesLaid() : 0;
    const BonusManager* bonus = BonusManager::instance.get();
    summary["powerups"] = bonus ? bonus->powerUpsStarted() : 0;
    runflow::fillSummary(engine, summary);
}

}  // namespace game
