// The run-flow tests' "Game" scene with the rewarded-offer panels over its HUD, linked to the run
// the way the game's scene links them (game::linkRunToOffers): the run and the offers meet here,
// in the one folder that may see both.
#pragma once

#include "menus/rewarded_offer_panels.h"
#include "runflow/support/run_scene.h"

struct OfferScene : RunScene {
    explicit OfferScene(RunSceneOptions options = {}) : RunScene(options) {}

    // Set again by every build of "Game".
    menus::RewardedOfferPanels offers;

  protected:
    void buildMore(kv::Scene& scene) override;
};
