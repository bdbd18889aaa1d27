// CoinRewardOffer: the rewarded-video offer that pays 2000 coins, as the power-up manager's video
// button sees it. The rewarded-offer component implements it next to kv::Component.
#pragma once

class CoinRewardOffer {
  public:
    // Shows a rewarded video whose reward is 2000 coins, under the offer's own ad-call guard.
    virtual void ShowRewarded() = 0;

  protected:
    ~CoinRewardOffer() = default;
};
