// The rewarded-offer component as the run sees it: the HUD's Home button and the power-up manager
// ask it for a rewarded video, but it lives in the menus, a folder the run's code cannot include.
#pragma once

#include "platform/core/component.h"

namespace ads {

class RewardedOffer {
public:
    virtual ~RewardedOffer() = default;
    // The direct way: shows the loaded rewarded advert (under the ad-call guard) and pays 2000
    // coins when the service reports the reward earned.
    virtual void ShowRewarded() = 0;

    // The offer component created most recently, while it lives; nullptr when none does.
    static RewardedOffer* current();

protected:
    // Called by the component when it is created; a later one replaces it.
    static void makeCurrent(kv::Component& owner, RewardedOffer& offer);
};

}  // namespace ads
