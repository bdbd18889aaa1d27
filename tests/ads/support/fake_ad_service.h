// A local ad service for tests: records every call, holds a rewarded advert only when the test
// says one was delivered, and reports SDK events the way a real SDK would — from any thread,
// queued to the service's next frame tick.
#pragma once

#include <atomic>
#include <thread>

#include "ads/MediationHandler.h"

class FakeAdService : public MediationHandler {
  public:
    struct Calls {
        int loadSmallBanner = 0, loadMediumBanner = 0, loadInterstitial = 0, loadRewarded = 0;
        int showInterstitial = 0, showSmallBanner = 0, showMediumBanner = 0, showRewarded = 0;
        int hideSmallBanner = 0, hideMediumBanner = 0;
        int total() const {
            return loadSmallBanner + loadMediumBanner + loadInterstitial + loadRewarded + showInterstitial +
                   showSmallBanner + showMediumBanner + showRewarded + hideSmallBanner + hideMediumBanner;
        }
    } calls;

    // As if the SDK had delivered a rewarded advert: the next show puts it on screen.
    bool rewardedLoaded = false;
    // The delegate of the last show call, kept as the contract says even when nothing showed.
    RewardUserDelegate delegate;
    bool onScreen = false;
    // Thread on which each queued reward step ran.
    std::thread::id rewardRanOn{};

    bool IsRewardedAdReady() override { return rewardedLoaded; }
    bool IsMediumBannerReady() override { return false; }
    bool IsSmallBannerReady() override { return false; }
    bool IsInterstitialAdReady() override { return false; }
    void LoadSmallBanner() override { ++calls.loadSmallBanner; }
    void LoadMediumBanner() override { ++calls.loadMediumBanner; }
    void LoadInterstitial() override { ++calls.loadInterstitial; }
    void LoadRewardedVideo() override { ++calls.loadRewarded; }
    void ShowInterstitial() override { ++calls.showInterstitial; }
    void ShowSmallBanner(AdPosition) override { ++calls.showSmallBanner; }
    void ShowMediumBanner(AdPosition) override { ++calls.showMediumBanner; }
    void HideSmallBannerEvent() override { ++calls.hideSmallBanner; }
    void HideMediumBannerEvent() override { ++calls.hideMediumBanner; }
    bool IsFullScreenAdShowing() override { return onScreen; }
    void ShowRewardedVideo(RewardUserDelegate _delegate) override {
        ++calls.showRewarded;
        delegate = std::move(_delegate);
        onScreen = rewardedLoaded;
        rewardedLoaded = false;
    }

    // The SDK's "reward earned" for the advert on screen, queued like every SDK callback.
    // Nothing on screen: nothing is reported.
    void sdkReward() {
        if (!onScreen) return;
        RewardUserDelegate pay = delegate;
        queueToNextFrame([this, pay] {
            rewardRanOn = std::this_thread::get_id();
            if (pay) pay();
        });
    }
    // The same from a thread of the SDK's own; returns once that thread has posted.
    void sdkRewardFromOtherThread() {
        std::thread sdk([this] { sdkReward(); });
        sdk.join();
    }
    // The advert closed (with or without a reward before it).
    void sdkClosed() { onScreen = false; }
};
