// MediationHandler: the ad service that game code calls — its operations, the statuses it
// publishes for every format, and the queue that brings SDK callbacks onto the main loop.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "ads/AdLoadingStatus.h"
#include "ads/AdPosition.h"
#include "ads/AdType.h"
#include "ads/RewardUserDelegate.h"
#include "platform/core/engine.h"
#include "platform/core/main_loop_queue.h"

// Callers reach it only through the ad-call guard (ads/ad_call_guard.h). Every operation returns
// at once and reports nothing; callers that need to know poll the Is...Ready operations or the
// statuses below.
class MediationHandler : public kv::Component {
  public:
    // Where each format stands, for this service alone (two engines in one process keep their own).
    // Written whole by the event handlers on the main loop; atomic so that an SDK thread may read.
    std::atomic<AdLoadingStatus> iAdStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> smallBannerStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> smallAdaptiveBannerStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> smallSmartBannerStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> mediumBannerStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> vAdStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> rAdStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdLoadingStatus> riAdStatus{AdLoadingStatus::NotLoaded};
    std::atomic<AdType> adsStatus{AdType::NoAds};

    MediationHandler();
    ~MediationHandler() override;

    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual bool IsSmallBannerReady() = 0;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void LoadSmallBanner() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowSmallBanner(AdPosition pos) = 0;
    virtual void ShowMediumBanner(AdPosition pos) = 0;
    virtual void HideSmallBannerEvent() = 0;
    virtual void HideMediumBannerEvent() = 0;
    // Shows the loaded rewarded advert; `_delegate` is called once if the player earns its reward.
    virtual void ShowRewardedVideo(RewardUserDelegate _delegate) = 0;
    // Beyond the fourteen: whether a full-screen advert (interstitial, rewarded, app-open) is on
    // screen now, so a caller can hold what must not happen beneath it. A service that cannot tell
    // answers false.
    virtual bool IsFullScreenAdShowing() { return false; }

    // For the scene's buttons; they forward with the same argument.
    void ShowSbanner(AdPosition pos) { ShowSmallBanner(pos); }
    void ShowMbanner(AdPosition pos) { ShowMediumBanner(pos); }
    void hideSmallBanner() { HideSmallBannerEvent(); }
    void hideMediumBanner() { HideMediumBannerEvent(); }

    // Thread-safe: `step` runs on the main loop at the engine's next frame tick, while this service
    // still lives (steps still queued when it is destroyed are dropped). SDK callbacks that touch
    // game state (above all rewards) come in through here.
    void queueToNextFrame(std::function<void()> step);
    size_t queuedSteps() const;
    // The engine's queue, for SDK threads that may outlive this component: they post into it
    // without touching the component.
    std::shared_ptr<kv::MainLoopQueue> mainLoop() const;
};
