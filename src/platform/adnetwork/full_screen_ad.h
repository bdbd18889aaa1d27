// Full-screen adverts of the local ad network: interstitial, rewarded and app-open. Loaded through
// the network; each can be shown once.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/adnetwork/ad_types.h"

namespace kv::adnet {

class AdNetwork;

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

// Set before show; each is called on the network's worker thread.
struct FullScreenEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const AdValue&)> paid;
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    FullScreenAd(AdNetwork& network, FullScreenKind kind, std::string adUnitId, int creative);
    virtual ~FullScreenAd() = default;

    FullScreenEvents events;

    FullScreenKind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    int creative() const { return creative_; }
    // Thread-safe: not shown yet and not destroyed.
    bool canShow() const { return !shown_.load() && !destroyed_.load(); }
    // Main loop: the advert will not be shown; events on their way are dropped.
    void destroy() { destroyed_ = true; }
    bool destroyed() const { return destroyed_.load(); }

  protected:
    // Main loop. Puts the advert on screen, or reports failed-to-show when it cannot be.
    void present(std::function<void(const Reward&)> earned);

  private:
    friend class AdNetwork;
    AdNetwork& network_;
    FullScreenKind kind_;
    std::string adUnitId_;
    int creative_;
    std::atomic<bool> shown_{false};
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> closed_{false};
    std::function<void(const Reward&)> earned_;  // set on the main loop before the show's command
};

class InterstitialAd final : public FullScreenAd {
  public:
    using FullScreenAd::FullScreenAd;
    void show() { present(nullptr); }
};

class RewardedAd final : public FullScreenAd {
  public:
    using FullScreenAd::FullScreenAd;
    // `earned` is called (on the worker) when the countdown has run out.
    void show(std::function<void(const Reward&)> earned) { present(std::move(earned)); }
    Reward reward() const { return {"coins", 10}; }
};

class AppOpenAd final : public FullScreenAd {
  public:
    AppOpenAd(AdNetwork& network, std::string adUnitId, int creative, ScreenOrientation orientation)
        : FullScreenAd(network, FullScreenKind::AppOpen, std::move(adUnitId), creative),
          orientation_(orientation) {}
    void show() { present(nullptr); }
    ScreenOrientation orientation() const { return orientation_; }

  private:
    ScreenOrientation orientation_;
};

}  // namespace kv::adnet
