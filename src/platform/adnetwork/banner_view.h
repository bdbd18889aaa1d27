// A banner view of the local ad network: created for an ad unit, size and anchor; loads, shows,
// hides and moves; reports its events on the network's worker thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/adnetwork/ad_types.h"

namespace kv::adnet {

class AdNetwork;

// Set before load; each is called on the network's worker thread.
struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;  // the advertiser's page after a click
    std::function<void()> closed;
    std::function<void(const AdValue&)> paid;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    BannerView(AdNetwork& network, std::string adUnitId, AdSize size, AdAnchor anchor);

    BannerEvents events;

    // Main loop. A load replaces what the view showed; a loaded view is on screen unless hidden.
    void load(AdRequest request);
    void show();
    void hide();
    void setPosition(AdAnchor anchor);
    // Takes the view off screen for good; events still on their way are dropped.
    void destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdAnchor anchor() const { return anchor_; }
    // Main-loop view: a loaded advert is in the view; the view is not hidden; both, and not destroyed.
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    bool onScreen() const { return loaded_ && visible_ && !destroyed(); }
    bool destroyed() const { return destroyed_.load(); }
    // Creative number of the advert shown (changes with each fill), for the overlay's art.
    int creative() const { return creative_; }

  private:
    friend class AdNetwork;
    AdNetwork& network_;
    std::string adUnitId_;
    AdSize size_;
    AdAnchor anchor_;
    bool loaded_ = false;
    bool visible_ = true;
    bool impressed_ = false;  // the loaded advert has been counted as seen
    int creative_ = 0;
    uint64_t generation_ = 0;  // bumped by each load, so a stale load's answer is ignored
    std::atomic<bool> destroyed_{false};
};

}  // namespace kv::adnet
