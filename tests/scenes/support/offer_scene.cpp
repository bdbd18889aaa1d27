/*
 * Builds the offer panels onto an existing HUD, then links them to the run.
 */
#include "scenes/support/offer_scene.h"

#include "scenes/game/run_links.h"

void OfferScene::buildMore(kv::Scene&) {
    offers = menus::buildRewardedOfferPanels(*hud.root, hud.reviveVideo);
    game::linkRunToOffers(hud.ui, bonus, offers.offers);
}
