// AdmobAdsManager: the game's ad service over the local ad network — the memory gate, set-up,
// banners and full-screen adverts, every step written to the ad log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/MediationHandler.h"
#include "platform/adnetwork/ad_network.h"
#include "platform/core/object.h"
#include "platform/device/clock.h"

// Ad-unit identifiers of one set.
struct AdmobId {
    std::string ADMOB_APP_ID;  // the network takes it from its own settings; nothing here reads it
    std::string ADMOB_BANNER_AD_ID;
    std::string ADMOB_MEDIUMBANNER_AD_ID;
    std::string ADMOB_INTERTITIAL_AD_ID;
    std::string ADMOB_REWARDED_AD_ID;
    std::string ADMOB_AppOpen_AD_ID;
};

enum class AppState { Background, Foreground };

// Handlers of the network's events run on the main loop: the network calls back on its own
// thread, and the manager hands each call over through the engine's main-loop queue.
class AdmobAdsManager : public MediationHandler {
  public:
    enum class BannerSize : int32_t { Small = 0, Smart = 1, LeaderBoard = 2, Adaptive = 3 };

    // The one live manager of its engine (a second engine in the same process records its own).
    static inline kv::Ref<AdmobAdsManager> Instance;
    bool enableTestAds = true;
    bool enableRewardedAds = true;
    bool firstTime = false;
    AdPosition bannerPos = AdPosition::Top;
    AdPosition mediumBannerPos = AdPosition::BottomLeft;
    BannerSize _BannerSize = BannerSize::Small;
    kv::adnet::AdSize bannerSize;
    AdmobId AndroidAdmob_ID;
    AdmobId IosAndroid_ID;
    AdmobId TestAdmob_ID;
    AdmobId ADMOB_ID;
    bool isAdmobInitialized = false;
    bool isAdmobBannerInitialized = false;
    std::shared_ptr<kv::adnet::BannerView> banner;
    bool isSmallBannerLoaded = false;
    std::shared_ptr<kv::adnet::BannerView> mediumbanner;
    bool isMediumBannerLoaded = false;

    std::shared_ptr<kv::adnet::InterstitialAd> interstitialAd;
    std::shared_ptr<kv::adnet::RewardedAd> rewardedAd;
    RewardUserDelegate NotifyReward;
    std::shared_ptr<kv::adnet::FullScreenAd> rewardedInterstitialAd;  // nothing loads or shows it
    std::shared_ptr<kv::adnet::AppOpenAd> appOpenAd;
    static constexpr int64_t APPOPEN_TIMEOUT = 4 * 60 * 60;  // seconds
    kv::LocalDateTime appOpenExpireTime;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void initAdmob() { Init(); }
    void Init();
    void MediationAdapterConsent(const std::string& AdapterClassname);
    kv::adnet::AdRequest CreateAdRequest() const { return {}; }

    bool IsRewardedAdReady() override;
    bool IsMediumBannerReady() override { return isMediumBannerLoaded; }
    bool IsSmallBannerReady() override { return isSmallBannerLoaded; }
    bool IsInterstitialAdReady() override;
    void LoadSmallBanner() override;
    void LoadMediumBanner() override;
    void LoadInterstitial() override;
    void LoadRewardedVideo() override;
    void ShowInterstitial() override;
    void ShowSmallBanner(AdPosition pos) override;
    void ShowMediumBanner(AdPosition pos) override;
    void HideSmallBannerEvent() override;
    void HideMediumBannerEvent() override;
    void ShowRewardedVideo(RewardUserDelegate _delegate) override;
    bool IsFullScreenAdShowing() override;

    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void OnAppStateChanged(AppState state);
    void ShowRewardedAd();
    bool interstitialAvailable() { return IsInterstitialAdReady(); }
    bool rewardedAvailable() { return IsRewardedAdReady(); }
    bool appOpenAvailable() const;

    // What the run summary reports: {"status", and per format its status and counts}.
    nlohmann::json summary() const;
    // The same when no manager was ever made: no adverts, nothing asked for.
    static nlohmann::json absentSummary();

  private:
    struct Counts {
        int loads = 0, fills = 0, shows = 0, rewards = 0;
    };
    void LoadBannerAd(const std::string& ID);
    void DestroyBannerAd();
    void LoadMediumBannerAd(const std::string& ID);
    void DestroyMediumBannerAd();
    void LoadInterAd(const std::string& ID);
    void DestroyInterstitialAd();
    void LoadRewardedAd(const std::string& ID);
    void DestroyRewardedlAd();
    void GiveReward();
    void LoadOpenAd(const std::string& ID);
    void DestroyAppOpenAd();

    void onInitialized(const kv::adnet::InitializationStatus& status);
    void watchSmallBanner();
    void watchMediumBanner();
    void onInterstitialLoaded(std::shared_ptr<kv::adnet::InterstitialAd> ad, const kv::adnet::AdError* error);
    void onRewardedLoaded(std::shared_ptr<kv::adnet::RewardedAd> ad, const kv::adnet::AdError* error);
    void onAppOpenLoaded(std::shared_ptr<kv::adnet::AppOpenAd> ad, const kv::adnet::AdError* error);
    void watchInterstitial(kv::adnet::InterstitialAd& ad);
    void watchRewarded(kv::adnet::RewardedAd& ad);
    void watchAppOpen(kv::adnet::AppOpenAd& ad);

    // Wraps a handler for the network's thread: called there, it runs on the main loop while
    // this manager lives.
    template <typename... Args, typename Handler>
    std::function<void(const Args&...)> onMainLoop(Handler handler);
    template <typename Ad>
    kv::adnet::LoadCallback<Ad> loadedOnMainLoop(void (AdmobAdsManager::*handler)(std::shared_ptr<Ad>,
                                                                                  const kv::adnet::AdError*));

    kv::adnet::AdNetwork* network() const;
    bool reachable() const;
    bool noAds() const { return adsStatus.load() == AdType::NoAds; }

    Counts smallCounts_, mediumCounts_, interCounts_, rewardedCounts_, appOpenCounts_;
    AdLoadingStatus appOpenStatus_ = AdLoadingStatus::NotLoaded;
};
