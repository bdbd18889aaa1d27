// The local advertising network: initialisation, banner views and full-screen adverts, with
// latency, no fill and errors, its callbacks on a worker thread of its own, timed on the engine's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnetwork/ad_types.h"
#include "platform/adnetwork/banner_view.h"
#include "platform/adnetwork/full_screen_ad.h"
#include "platform/core/clocked_worker.h"
#include "platform/core/engine_system.h"
#include "platform/core/random.h"

namespace kv {
class Engine;
class MainLoopQueue;
}  // namespace kv

namespace kv::adnet {

struct AdNetworkConfig {
    FillMode mode = FillMode::Fill;
    uint64_t seed = 1;
    // Full-screen adverts are watched to their end and closed on the network's schedule (headless
    // and autopiloted runs); otherwise they wait for the player's close button.
    bool watchToEnd = true;
    // Whether the device can reach the network now; loads fail with a network error when it cannot.
    std::function<bool()> online{};
};

// How long things take, in seconds of the engine's unscaled clock.
struct AdTimings {
    double initMin = 0.2, initMax = 0.6;
    double loadMin = 0.4, loadMax = 1.6;
    double slowLoadMin = 10.0, slowLoadMax = 13.0;
    double opened = 0.05;
    double impression = 0.5;
    double paidAfterImpression = 0.1;
    double interstitialLength = 5.0;
    double appOpenLength = 4.0;
    double rewardedCountdown = 8.0;
    double closeAfterReward = 0.5;
    // A full-screen advert's close button appears this long after it opened.
    double closeButtonDelay = 1.5;
    double landingPage = 0.8;
};

template <typename Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

// Every callback is called on the network's worker thread, never inside the call that caused it:
// game code hands what it needs over to the main loop itself. Calls into the network are made on
// the main loop.
class AdNetwork final : public EngineSystem {
  public:
    AdNetwork(Engine& engine, AdNetworkConfig config);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Adds a network to the engine (as a system and as a service) and returns it.
    static AdNetwork& install(Engine& engine, AdNetworkConfig config);
    // The network in the engine's services; nullptr when none was installed.
    static AdNetwork* of(Engine& engine);

    // Starts the network; `done` gets the state of every adapter once it is ready.
    void initialize(std::function<void(const InitializationStatus&)> done);
    bool initialized() const;

    // A banner view for an ad unit; shown as soon as it loads unless hidden first.
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdAnchor anchor);
    void loadInterstitial(const std::string& adUnitId, AdRequest request, LoadCallback<InterstitialAd> done);
    void loadRewarded(const std::string& adUnitId, AdRequest request, LoadCallback<RewardedAd> done);
    void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, AdRequest request,
                     LoadCallback<AppOpenAd> done);

    // What is on screen, for the overlays, on the main loop. The banners in creation order (live
    // ones only) and the full-screen advert up now, if any.
    const std::vector<std::shared_ptr<BannerView>>& banners() const { return banners_; }
    const FullScreenAd* presenting() const { return presenting_.get(); }
    double presentedAt() const { return presentedAt_; }
    // Seconds the player has watched the advert up now (0 when none).
    double watchedSeconds() const;
    // Whether the advert up now offers its close button yet.
    bool closeOffered() const;
    // The rewarded countdown left, in seconds (0 when none or over).
    double rewardCountdown() const;

    // The player's hand on the adverts (the overlay calls these; so may tests).
    void closePresented();
    void clickPresented();
    void clickBanner(const BannerView& banner);

    const AdNetworkConfig& config() const { return config_; }
    const AdTimings& timings() const { return timings_; }
    void setTimings(const AdTimings& timings) { timings_ = timings; }
    // The engine clock as the main loop last published it.
    double now() const;

    void shutdown(Engine& engine) override;

  private:
    friend class BannerView;
    friend class FullScreenAd;
    // Main loop: runs `run` on the worker with the time of this call.
    void submit(std::function<void(double at)> run);
    // Worker: `fire` runs on the worker once the engine's clock reaches `due`.
    void schedule(double due, std::function<void()> fire);
    // Worker: posts a bookkeeping step to the main loop (in firing order with the callbacks).
    void onMainLoop(std::function<void()> step);
    // Worker: the latency of one load, what it brings (decided from the reachability read when the
    // load was asked for), and what an impression earns.
    double drawLoadLatency();
    bool drawOutcome(bool online, AdError& error);
    AdValue drawValue();
    // Main loop: whether the device can reach the network now.
    bool online() const;
    template <typename Ad, typename Make>
    void load(Make make, LoadCallback<Ad> done);

    // Main loop, from the ads.
    void loadBanner(const std::shared_ptr<BannerView>& banner);
    void bannerShown(const std::shared_ptr<BannerView>& banner);
    void bannerDestroyed(const BannerView& banner);
    void present(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> earned);
    void failToShow(const std::shared_ptr<FullScreenAd>& ad, AdError error);
    // Worker: the advert closes (once, however many closes were asked for).
    void closeFired(const std::shared_ptr<FullScreenAd>& ad);

    Engine& engine_;
    std::shared_ptr<MainLoopQueue> queue_;
    AdNetworkConfig config_;
    AdTimings timings_;

    // Main-loop state.
    std::vector<std::shared_ptr<BannerView>> banners_;
    std::shared_ptr<FullScreenAd> presenting_;
    double presentedAt_ = 0.0;
    bool initialized_ = false;

    // Worker state: touched only by jobs, which the one worker thread runs one at a time.
    kv::Random random_;
    int nextCreative_ = 1;
    // Empty once shut down.
    std::unique_ptr<ClockedWorker> worker_;
};

}  // namespace kv::adnet
