// The network's timetable on a clocked worker. Calls from the main loop become jobs due at once,
// stamped with the engine's time; they schedule the events of their answer at later times. The
// worker promises every job to the main-loop queue, so a frame that reaches an event's time waits
// for it: what the game sees depends on the clock and the seed alone.
#include "platform/adnetwork/ad_network.h"

#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/main_loop_queue.h"
#include "platform/input/input_system.h"

namespace kv::adnet {
namespace {

// Simulates an advertising network: loads, impressions, earnings and closes are made up from the
// configured fill mode, timings and seed. A call on the main loop reads the main-loop state it
// needs and goes through submit(); that job makes the random draws and uses schedule() for the
// later events. Fired events call the game's callbacks on the worker, while changes to
// presenting_, initialized_ and a banner's load state go back through onMainLoop(). One
// full-screen advert can be up at a time, and the input grab and lowered sound last as long as it
// does.
constexpr const char* kDomain = "kestrova.adnetwork";
// Game sound while a full-screen advert is up.
constexpr float kDuckedVolume = 0.15f;

// The list is fixed and one adapter stays NotReady, so a receiver must not wait for all of them to
// be ready.
InitializationStatus adapterStates() {
    return {
        {"kestrova.adnetwork.MobileAdsAdapter", {AdapterState::Ready, "Ready."}},
        {"kestrova.adnetwork.mediation.LocalBidAdapter", {AdapterState::Ready, "Ready."}},
        {"kestrova.adnetwork.mediation.SleepingAdapter", {AdapterState::NotReady, "Timeout."}},
    };
}

}  // namespace

// config_ is declared before random_, so the seed is read from the member after the move has
// filled it. Reordering the two members would seed from an unset value.
AdNetwork::AdNetwork(Engine& engine, AdNetworkConfig config)
    : engine_(engine),
      queue_(engine.sharedMainLoop()),
      config_(std::move(config)),
      random_(config_.seed * 0x9E3779B97F4A7C15ull + 0xAD5EEDull) {
    banners_.reserve(4);
    worker_ = std::make_unique<ClockedWorker>(queue_);
}

AdNetwork::~AdNetwork() {
    shutdown(engine_);
}

AdNetwork& AdNetwork::install(Engine& engine, AdNetworkConfig config) {
    AdNetwork& network = engine.addSystem(std::make_unique<AdNetwork>(engine, std::move(config)));
    engine.services().provideBorrowed(&network);
    return network;
}

AdNetwork* AdNetwork::of(Engine& engine) {
    return engine.services().get<AdNetwork>();
}

void AdNetwork::shutdown(Engine&) {
    if (!worker_) return;
    // Jobs not yet run are dropped with their promises kept: no later frame waits for them.
    worker_->stop();
    worker_.reset();
    // Close events can no longer fire, so an advert still up has its input grab and lowered sound
    // undone here, as closeFired() would have done.
    if (presenting_) {
        if (auto* input = engine_.services().get<InputSystem>()) input->setGrabbed(false);
        if (auto* audio = engine_.services().get<AudioSystem>()) audio->setDuck(1.0f);
    }
}

double AdNetwork::now() const {
    return queue_->now();
}

// ---- the worker -------------------------------------------------------------------------

void AdNetwork::submit(std::function<void(double at)> run) {
    // Calls made after shutdown are dropped and their callbacks do not run. The time is read here
    // and handed to the job, so delays count from the call and not from the moment the worker gets
    // to it.
    if (!worker_) return;
    const double at = queue_->now();
    worker_->at(at, [at, run = std::move(run)] { run(at); });
}

void AdNetwork::schedule(double due, std::function<void()> fire) {
    worker_->at(due, std::move(fire));
}

void AdNetwork::onMainLoop(std::function<void()> step) {
    queue_->post(std::move(step));
}

double AdNetwork::drawLoadLatency() {
    // Call this from a job only, because random_ belongs to the worker. By default Slow draws from
    // 10 to 13 seconds, the other modes from 0.4 to 1.6.
    const bool slow = config_.mode == FillMode::Slow;
    return random_.uniform(slow ? timings_.slowLoadMin : timings_.loadMin,
                           slow ? timings_.slowLoadMax : timings_.loadMax);
}

bool AdNetwork::drawOutcome(bool online, AdError& error) {
    // Being offline beats every fill mode, even Fill. No random number is used here, so the
    // outcome does not shift later draws.
    if (!online) {
        error = {kErrorNetwork, kDomain, "Network error: the device is offline."};
        return false;
    }
    switch (config_.mode) {
        case FillMode::NoFill:
            error = {kErrorNoFill, kDomain, "No fill."};
            return false;
        case FillMode::Fail:
            error = {kErrorNetwork, kDomain, "Network error: the ad server could not be reached."};
            return false;
        case FillMode::Fill:
        case FillMode::Slow:
            return true;
    }
    return true;
}

AdValue AdNetwork::drawValue() {
    return {"USD", static_cast<int64_t>(random_.range(1000, 60001))};
}

bool AdNetwork::online() const {
    return !config_.online || config_.online();
}

// ---- initialisation and loads -----------------------------------------------------------

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> done) {
    // With the default timings a call at 10.0 is answered between 10.2 and 10.6. The flag is set
    // by a main-loop step while done runs on the worker, so initialized() may still be false
    // inside done.
    submit([this, done = std::move(done)](double at) {
        schedule(at + random_.uniform(timings_.initMin, timings_.initMax), [this, done] {
            onMainLoop([this] { initialized_ = true; });
            if (done) done(adapterStates());
        });
    });
}

bool AdNetwork::initialized() const {
    return initialized_;
}

template <typename Ad, typename Make>
void AdNetwork::load(Make make, LoadCallback<Ad> done) {
    // Reachability is read in the capture list, at the time of the call, so losing the connection
    // during the latency does not fail the load.
    submit([this, online = online(), make = std::move(make), done = std::move(done)](double at) {
        AdError error;
        const bool fill = drawOutcome(online, error);
        const double latency = drawLoadLatency();
        // A failed load takes a latency and a creative number too: its error arrives after a
        // delay, and if the very first load fails, the next one gets creative 2.
        const int creative = nextCreative_++;
        schedule(at + latency, [make, done, fill, error, creative] {
            if (!done) return;
            if (!fill) {
                // The error lives in this job, so a callback that needs it later has to copy it.
                done(nullptr, &error);
                return;
            }
            done(make(creative), nullptr);
        });
    });
}

void AdNetwork::loadInterstitial(const std::string& adUnitId, AdRequest, LoadCallback<InterstitialAd> done) {
    load<InterstitialAd>(
        [this, adUnitId](int creative) {
            return std::make_shared<InterstitialAd>(*this, FullScreenKind::Interstitial, adUnitId, creative);
        },
        std::move(done));
}

void AdNetwork::loadRewarded(const std::string& adUnitId, AdRequest, LoadCallback<RewardedAd> done) {
    load<RewardedAd>(
        [this, adUnitId](int creative) {
            return std::make_shared<RewardedAd>(*this, FullScreenKind::Rewarded, adUnitId, creative);
        },
        std::move(done));
}

void AdNetwork::loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, AdRequest,
                            LoadCallback<AppOpenAd> done) {
    load<AppOpenAd>(
        [this, adUnitId, orientation](int creative) {
            return std::make_shared<AppOpenAd>(*this, adUnitId, creative, orientation);
        },
        std::move(done));
}

// ---- banners ----------------------------------------------------------------------------

std::shared_ptr<BannerView> AdNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                    AdAnchor anchor) {
    // The network shares ownership until destroy(), so a banner stays listed even when the caller
    // lets go of its pointer.
    auto banner = std::make_shared<BannerView>(*this, adUnitId, size, anchor);
    banners_.push_back(banner);
    return banner;
}

void AdNetwork::loadBanner(const std::shared_ptr<BannerView>& banner) {
    if (banner->destroyed()) return;
    // A result whose number is no longer current is ignored by the main-loop step below. With
    // loads 1 and 2 in flight, only load 2 may change the banner's state, whichever finishes
    // first.
    const uint64_t generation = ++banner->generation_;
    submit([this, banner, generation, online = online()](double at) {
        AdError error;
        const bool fill = drawOutcome(online, error);
        const double latency = drawLoadLatency();
        const int creative = nextCreative_++;
        schedule(at + latency, [this, banner, generation, fill, error, creative] {
            if (banner->destroyed()) return;
            // Posted before the callbacks run, so a step that a callback posts to the main loop in
            // turn finds loaded_ and creative_ already updated.
            onMainLoop([this, banner, generation, fill, creative] {
                if (banner->generation_ != generation || banner->destroyed()) return;
                banner->loaded_ = fill;
                if (!fill) return;
                banner->creative_ = creative;
                banner->impressed_ = false;
                bannerShown(banner);
            });
            if (fill) {
                if (banner->events.loaded) banner->events.loaded();
            } else if (banner->events.failedToLoad) {
                banner->events.failedToLoad(error);
            }
        });
    });
}

void AdNetwork::bannerShown(const std::shared_ptr<BannerView>& banner) {
    // Reached from a finished load and from show(); impressed_ keeps it to one impression per
    // filled load. A banner shown at 20.0 reports its impression at 20.5 and its payment at 20.6
    // by default.
    if (!banner->onScreen() || banner->impressed_) return;
    banner->impressed_ = true;
    submit([this, banner](double at) {
        const double seen = at + timings_.impression;
        schedule(seen, [banner] {
            if (!banner->destroyed() && banner->events.impression) banner->events.impression();
        });
        // The value is drawn while the outer job runs, not when the event fires, so event times do
        // not affect the order of draws.
        schedule(seen + timings_.paidAfterImpression, [banner, value = drawValue()] {
            if (!banner->destroyed() && banner->events.paid) banner->events.paid(value);
        });
    });
}

void AdNetwork::bannerDestroyed(const BannerView& banner) {
    // Only the network's reference goes. Jobs already scheduled hold their own and test
    // destroyed() before calling back.
    std::erase_if(banners_, [&](const std::shared_ptr<BannerView>& b) { return b.get() == &banner; });
}

void AdNetwork::clickBanner(const BannerView& view) {
    // The jobs need shared ownership to keep the banner alive, so it is looked up by address; one
    // no longer in the list is ignored.
    std::shared_ptr<BannerView> banner;
    for (const auto& b : banners_)
        if (b.get() == &view) banner = b;
    if (!banner || !banner->onScreen()) return;
    submit([this, banner](double at) {
        schedule(at, [banner] {
            if (banner->destroyed()) return;
            if (banner->events.clicked) banner->events.clicked();
            if (banner->events.opened) banner->events.opened();
        });
        schedule(at + timings_.landingPage, [banner] {
            if (!banner->destroyed() && banner->events.closed) banner->events.closed();
        });
    });
}

// ---- full-screen adverts ----------------------------------------------------------------

void AdNetwork::present(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> earned) {
    if (!ad->canShow()) {
        failToShow(ad, {kErrorAlreadyShown, kDomain, "The ad has already been shown or was destroyed."});
        return;
    }
    if (presenting_) {
        failToShow(ad, {kErrorAnotherAdShowing, kDomain, "Another full-screen ad is already showing."});
        return;
    }
    // Set before submit(), since the worker reads earned_ when the countdown ends.
    ad->shown_ = true;
    ad->earned_ = std::move(earned);
    presenting_ = ad;
    presentedAt_ = queue_->now();
    if (auto* input = engine_.services().get<InputSystem>()) input->setGrabbed(true);
    if (auto* audio = engine_.services().get<AudioSystem>()) audio->setDuck(kDuckedVolume);
    const bool watch = config_.watchToEnd;
    // Default timeline of a rewarded advert presented at 100.0: opened 100.05, impression 100.5,
    // payment 100.6, reward 108.0, close 108.5. An interstitial closes at 105.0 and an app-open
    // advert at 104.0. Without watch no close is scheduled and the advert waits for
    // closePresented().
    submit([this, ad, watch](double at) {
        const AdTimings& t = timings_;
        schedule(at + t.opened, [ad] {
            if (!ad->closed_ && ad->events.opened) ad->events.opened();
        });
        schedule(at + t.impression, [ad] {
            if (!ad->closed_ && ad->events.impression) ad->events.impression();
        });
        schedule(at + t.impression + t.paidAfterImpression, [ad, value = drawValue()] {
            if (ad->events.paid) ad->events.paid(value);
        });
        double length = t.interstitialLength;
        if (ad->kind() == FullScreenKind::AppOpen) length = t.appOpenLength;
        if (ad->kind() == FullScreenKind::Rewarded) {
            schedule(at + t.rewardedCountdown, [ad] {
                if (ad->closed_ || !ad->earned_) return;
                ad->earned_(static_cast<const RewardedAd&>(*ad).reward());
            });
            length = t.rewardedCountdown + t.closeAfterReward;
        }
        if (watch) schedule(at + length, [this, ad] { closeFired(ad); });
    });
}

void AdNetwork::failToShow(const std::shared_ptr<FullScreenAd>& ad, AdError error) {
    submit([this, ad, error = std::move(error)](double at) {
        schedule(at, [ad, error] {
            if (ad->events.failedToShow) ad->events.failedToShow(error);
        });
    });
}

void AdNetwork::closeFired(const std::shared_ptr<FullScreenAd>& ad) {
    if (ad->closed_.exchange(true)) return;
    // Posted ahead of the closed event, so a callback that asks the main loop to present the next
    // advert finds presenting_ empty and is not refused with kErrorAnotherAdShowing.
    onMainLoop([this, ad] {
        if (presenting_ != ad) return;
        presenting_.reset();
        if (auto* input = engine_.services().get<InputSystem>()) input->setGrabbed(false);
        if (auto* audio = engine_.services().get<AudioSystem>()) audio->setDuck(1.0f);
    });
    if (ad->events.closed) ad->events.closed();
}

double AdNetwork::watchedSeconds() const {
    return presenting_ ? queue_->now() - presentedAt_ : 0.0;
}

bool AdNetwork::closeOffered() const {
    if (!presenting_) return false;
    // A rewarded advert holds back its close button until the reward is due, 8 seconds by default;
    // the other kinds offer it after 1.5.
    const double wait = presenting_->kind() == FullScreenKind::Rewarded ? timings_.rewardedCountdown
                                                                        : timings_.closeButtonDelay;
    return watchedSeconds() >= wait;
}

double AdNetwork::rewardCountdown() const {
    if (!presenting_ || presenting_->kind() != FullScreenKind::Rewarded) return 0.0;
    const double left = timings_.rewardedCountdown - watchedSeconds();
    return left > 0.0 ? left : 0.0;
}

void AdNetwork::closePresented() {
    if (!closeOffered()) return;
    std::shared_ptr<FullScreenAd> ad = presenting_;
    submit([this, ad](double at) { schedule(at, [this, ad] { closeFired(ad); }); });
}

void AdNetwork::clickPresented() {
    if (!presenting_) return;
    std::shared_ptr<FullScreenAd> ad = presenting_;
    submit([this, ad](double at) {
        schedule(at, [ad] {
            if (!ad->closed_ && ad->events.clicked) ad->events.clicked();
        });
    });
}

// ---- the ads' own calls -----------------------------------------------------------------

BannerView::BannerView(AdNetwork& network, std::string adUnitId, AdSize size, AdAnchor anchor)
    : network_(network), adUnitId_(std::move(adUnitId)), size_(size), anchor_(anchor) {}

void BannerView::load(AdRequest) {
    network_.loadBanner(shared_from_this());
}

void BannerView::show() {
    if (destroyed()) return;
    visible_ = true;
    network_.bannerShown(shared_from_this());
}

void BannerView::hide() {
    // Events already scheduled still fire, and showing the same creative again earns no second
    // impression.
    visible_ = false;
}

void BannerView::setPosition(AdAnchor anchor) {
    anchor_ = anchor;
}

void BannerView::destroy() {
    // Repeated calls do nothing. The network's list may hold the last reference, so no member may
    // be used once bannerDestroyed() has returned.
    if (destroyed_.exchange(true)) return;
    network_.bannerDestroyed(*this);
}

FullScreenAd::FullScreenAd(AdNetwork& network, FullScreenKind kind, std::string adUnitId, int creative)
    : network_(network), kind_(kind), adUnitId_(std::move(adUnitId)), creative_(creative) {}

void FullScreenAd::present(std::function<void(const Reward&)> earned) {
    network_.present(shared_from_this(), std::move(earned));
}

}  // namespace kv::adnet
