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
#include "ads/main_loop_queue.h"
#include "platform/core/engine.h"

// Callers reach it only through the ad-call guard (ads/ad_call_guard.h). Every operation returns
// at once and reports nothing; callers that need to know poll the Is...Ready operations or the
// statuses below.
class MediationHandler : public kv::Component {
  public:
    // Process-wide, written whole from SDK callbacks and read on the main loop.
    static inline std::atomic<AdLoadingStatus> iAdStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> smallBannerStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> smallAdaptiveBannerStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> smallSmartBannerStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> mediumBannerStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> vAdStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> rAdStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdLoadingStatus> riAdStatus{AdLoadingStatus::NotLoaded};
    static inline std::atomic<AdType> adsStatus{AdType::NoAds};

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

    // For the scene's buttons; they forward with the same argument.
    void ShowSbanner(AdPosition pos) { ShowSmallBanner(pos); }
    void ShowMbanner(AdPosition pos) { ShowMediumBanner(pos); }
    void hideSmallBanner() { HideSmallBannerEvent(); }
    void hideMediumBanner() { HideMediumBannerEvent(); }

    // Runs the steps queued from other threads. An implementation that has its own Update calls
    // MediationHandler::Update() first.
    void Update() override;

    // Thread-safe: `step` runs on the main loop at this service's next frame tick. SDK callbacks
    // that touch game state (above all rewards) come in through here. Steps still queued when
    // the service is destroyed are dropped.
    void queueToNextFrame(std::function<void()> step);
    size_t queuedSteps() const;
    // The queue itself, for SDK callbacks that may outlive this component: they post into it
    // without touching the component.
    std::shared_ptr<ads::MainLoopQueue> mainLoop() const { return mainLoop_; }

    // Puts every status back to NotLoaded and adsStatus to NoAds (a fresh process; for tests).
    static void resetStatuses();

  private:
    // Shared so that an SDK thread still holding it after the service is gone posts harmlessly.
    std::shared_ptr<ads::MainLoopQueue> mainLoop_;
};
