// Callbacks through handles, so either side may end before the other without a dangling call.
#include "scenes/game/run_links.h"

#include "menus/RewardedVideoAdz.h"
#include "pickups/BonusManager.h"
#include "platform/core/link.h"
#include "runflow/uiManager.h"

namespace game {

void linkRunToOffers(uiManager* hud, BonusManager* bonus, RewardedVideoAdz* offers) {
    if (!offers) return;
    const kv::Ref<RewardedVideoAdz> offer(offers);
    if (hud) {
        hud->showRewardedVideo = kv::callOn(offer, &RewardedVideoAdz::ShowRewarded);
        offers->reviveRunner = kv::callOn(kv::Ref<uiManager>(hud), &uiManager::reviveByVideo);
    }
    if (bonus) bonus->showRewardedVideo = kv::callOn(offer, &RewardedVideoAdz::ShowRewarded);
}

}  // namespace game
