// The local ad network: callbacks on its own thread, fills and failures by mode, times on the engine's
// clock (the same for a seed however the threads run), full-screen adverts and banners end to end.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnetwork/ad_network.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"

namespace kv::adnet {
namespace {

// The fixed step of the simulated clock, and also the allowance for an answer that falls due
// between two frames.
constexpr double kFrame = 1.0 / 60.0;

// What reached the main loop, in order, with the engine time of the frame it arrived in.
struct Arrival {
    std::string what;
    double at;
    bool onWorker;  // the network called back on a thread other than the main one
};

// An engine with an ad network and a log of its callbacks. A callback runs on the network's
// thread, where `arrive` notes the thread and posts to the main loop; the posted step appends to
// `arrivals` during a later frame. The log is thus written and read on the main thread and needs
// no lock, but a test sees nothing until it steps frames.
struct NetWorld {
    explicit NetWorld(AdNetworkConfig config = {}) {
        log::setConsoleEnabled(false);
        input = &InputSystem::install(engine);
        audio = &installAudio(engine, true);
        // Asked through a callback, so a test can flip `online` after construction. It captures
        // this object's address, which must therefore not change, and it replaces any `online` the
        // caller put in the config.
        config.online = [this] { return online; };
        network = &AdNetwork::install(engine, std::move(config));
    }
    // A callback for the network: notes the thread, then hands `what` to the main loop.
    std::function<void()> note(std::string what) {
        // `what` is copied into the callback, which runs long after this call has returned.
        return [this, what] { arrive(what); };
    }
    void arrive(const std::string& what) {
        // Has to be worked out before posting: inside the posted step the current thread would be
        // the main one whoever had called.
        const bool worker = std::this_thread::get_id() != mainThread;
        engine.mainLoop().post([this, what, worker] {
            arrivals.push_back({what, engine.time().unscaledTime(), worker});
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame. The division can come out just under a whole number,
    // and plain truncation would then lose a frame.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Arrival& a : arrivals) out.push_back(a.what);
        return out;
    }
    // Gives the first match, or null when there is none. The pointer goes into the vector, so it
    // must not be kept across further frames or a clear.
    const Arrival* find(const std::string& what) const {
        for (const Arrival& a : arrivals)
            if (a.what == what) return &a;
        return nullptr;
    }
    template <typename Ad>
    LoadCallback<Ad> keep(std::shared_ptr<Ad>& into) {
        // Holds a reference to the caller's pointer, which must outlive the pending load. The
        // advert is posted before the log entry, so once "loaded" is in the log `into` has been
        // filled. The error is read just in the branch without an advert.
        return [this, &into](std::shared_ptr<Ad> ad, const AdError* error) {
            const std::string what =
                ad ? "loaded" : "failed " + std::to_string(error->code) + " " + error->message;
            // The advert itself is handed over on the main loop too.
            engine.mainLoop().post([&into, ad] { into = ad; });
            arrive(what);
        };
    }
    // Call it before `show`, so that the handlers are in place when the first events fire.
    void watch(FullScreenAd& ad) {
        ad.events.opened = note("opened");
        ad.events.impression = note("impression");
        ad.events.closed = note("closed");
        ad.events.clicked = note("clicked");
        ad.events.failedToShow = [this](const AdError& e) {
            arrive("failed to show " + std::to_string(e.code));
        };
        ad.events.paid = [this](const AdValue& v) { arrive("paid " + v.currencyCode); };
    }

    // Set while the world is being constructed, which makes the constructing thread the one that
    // counts as main.
    const std::thread::id mainThread = std::this_thread::get_id();
    Engine engine{EngineConfig{.headless = true}};
    InputSystem* input = nullptr;
    AudioSystem* audio = nullptr;
    AdNetwork* network = nullptr;
    bool online = true;
    std::vector<Arrival> arrivals;
};

TEST(AdNetwork, InitialisationReportsEveryAdapterFromTheWorkerThread) {
    NetWorld world;
    InitializationStatus status;
    // `status` is written on the worker and read on the main thread without a lock. The order is
    // kept by the post that follows the write: the test reads it after that step has run.
    world.network->initialize([&](const InitializationStatus& s) {
        status = s;  // read by the test only after the step below has run on the main loop
        world.arrive("initialized");
    });
    EXPECT_TRUE(world.arrivals.empty()) << "never inside the call";
    world.seconds(1.0);
    ASSERT_EQ(world.names(), std::vector<std::string>{"initialized"});
    EXPECT_TRUE(world.arrivals[0].onWorker);
    EXPECT_TRUE(world.network->initialized());
    int ready = 0, ownAdapters = 0, notReady = 0;
    // The name test and the state test are independent: the network's own adapter is counted once
    // by name and again under ready or not ready. Three adapters are expected in all.
    for (const auto& [name, adapter] : status) {
        if (name.find("MobileAds") != std::string::npos) ++ownAdapters;
        (adapter.state == AdapterState::Ready ? ready : notReady) += 1;
    }
    EXPECT_EQ(ownAdapters, 1);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(notReady, 1);
}

TEST(AdNetwork, LoadsAnswerByModeAfterTheirLatency) {
    struct Case {
        const char* name;
        FillMode mode;
        bool online;
        std::string answer;
        double earliest, latest;
    };
    // The worlds below set no timings of their own, so these defaults are the ones in force.
    const AdTimings t;
    const Case cases[] = {
        {"fill", FillMode::Fill, true, "loaded", t.loadMin, t.loadMax},
        {"no fill", FillMode::NoFill, true, "failed 3 No fill.", t.loadMin, t.loadMax},
        {"fail", FillMode::Fail, true, "failed 2 Network error: the ad server could not be reached.",
         t.loadMin, t.loadMax},
        {"slow: past the launch scene's 9 s", FillMode::Slow, true, "loaded", t.slowLoadMin, t.slowLoadMax},
        {"offline", FillMode::Fill, false, "failed 2 Network error: the device is offline.", t.loadMin,
         t.loadMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetWorld world({.mode = c.mode});
        world.online = c.online;
        world.frames(1);
        // Latency is measured from this frame's time. The load draws it between the earliest and
        // latest bound, but the answer is seen at a frame boundary, so it may appear up to one
        // frame after the latest bound and must not appear before the earliest.
        const double asked = world.engine.time().unscaledTime();
        std::shared_ptr<InterstitialAd> ad;
        world.network->loadInterstitial("unit", {}, world.keep(ad));
        world.seconds(c.latest + 0.5);
        // Comparing the whole log also catches a second answer. It is fatal because the lines
        // below index the first entry.
        ASSERT_EQ(world.names(), std::vector<std::string>{c.answer});
        EXPECT_TRUE(world.arrivals[0].onWorker);
        const double took = world.arrivals[0].at - asked;
        EXPECT_GE(took, c.earliest);
        EXPECT_LE(took, c.latest + kFrame) << "in by the first frame that reaches its time";
        EXPECT_EQ(ad != nullptr, c.answer == "loaded");
        if (ad) {
            EXPECT_TRUE(ad->canShow());
        }
    }
}

// Loads of every kind with interleaved shows: the frame each answer arrives in is fixed by the seed.
std::vector<Arrival> busySession(uint64_t seed) {
    NetWorld world({.seed = seed});
    // Sized up front, because each load keeps a reference to its slot and a growing vector would
    // move the slots away from under it.
    std::vector<std::shared_ptr<InterstitialAd>> inters(6);
    std::shared_ptr<RewardedAd> rewarded;
    std::vector<std::shared_ptr<BannerView>> banners;
    for (int round = 0; round < 6; ++round) {
        world.network->loadInterstitial("i", {}, world.keep(inters[static_cast<size_t>(round)]));
        if (round == 1) world.network->loadRewarded("r", {}, world.keep(rewarded));
        auto banner = world.network->createBanner("b", AdSize::banner(), AdAnchor::Top);
        banner->events.loaded = world.note("banner " + std::to_string(round));
        banner->load({});
        // Keeps each view alive to the end of the session; the local pointer goes at the end of
        // the round.
        banners.push_back(banner);
        // Uneven gaps of 7 to 12 frames, 57 in all, so that new requests fall among answers still
        // on their way.
        world.frames(7 + round);
        // Shown in whichever round it is found ready. After that `canShow` is false, so later
        // rounds pass it by.
        if (rewarded && rewarded->canShow()) {
            world.watch(*rewarded);
            rewarded->show([&](const Reward&) { world.arrive("reward"); });
        }
    }
    world.seconds(20.0);
    return world.arrivals;
}

TEST(AdNetwork, ASeedGivesTheSameTimetableHoweverTheThreadsRun) {
    const std::vector<Arrival> first = busySession(5);
    const std::vector<Arrival> second = busySession(5);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].what, second[i].what) << i;
        // Times are compared exactly, with no tolerance: both runs step the same frames, so an
        // answer one frame off is a real difference.
        EXPECT_EQ(first[i].at, second[i].at) << first[i].what;
    }
    const std::vector<Arrival> other = busySession(6);
    bool differs = other.size() != first.size();
    // Reached with both logs of equal length, so the index fits either one. It stops at the first
    // time that differs.
    for (size_t i = 0; !differs && i < first.size(); ++i) differs = other[i].at != first[i].at;
    EXPECT_TRUE(differs) << "another seed, other latencies";
}

TEST(AdNetwork, ARewardedAdvertRunsItsCountdownPaysThenClosesWhileTheGameIsHeldOff) {
    NetWorld world;
    std::shared_ptr<RewardedAd> ad;
    world.network->loadRewarded("unit", {}, world.keep(ad));
    world.seconds(2.0);
    ASSERT_TRUE(ad);
    // Drops the "loaded" entry, so that the log compared below holds the show's own events and
    // nothing else.
    world.arrivals.clear();
    world.watch(*ad);
    const double shown = world.engine.time().unscaledTime();
    ad->show([&](const Reward& r) { world.arrive("reward " + r.type); });
    // Checked before any frame has run: the advert is up, the input held and the sound lowered by
    // the time `show` returns, although its events arrive later.
    EXPECT_EQ(world.network->presenting(), ad.get()) << "up at once";
    EXPECT_FALSE(ad->canShow());
    EXPECT_TRUE(world.input->grabbed());
    EXPECT_LT(world.audio->duck(), 1.0f);
    const AdTimings& t = world.network->timings();
    world.seconds(t.rewardedCountdown / 2);
    EXPECT_FALSE(world.network->closeOffered()) << "no way out before the reward";
    EXPECT_GT(world.network->rewardCountdown(), 0.0);
    // Asked for halfway through the countdown and without effect: "closed" still comes last in the
    // log, after the reward.
    world.network->closePresented();
    // Together with the half already run this is one and a half countdowns plus the closing delay.
    // There is no further call to close, so the advert ends by itself.
    world.seconds(t.rewardedCountdown + t.closeAfterReward);
    EXPECT_EQ(world.names(),
              (std::vector<std::string>{"opened", "impression", "paid USD", "reward coins", "closed"}));
    EXPECT_GE(world.find("reward coins")->at - shown, t.rewardedCountdown);
    EXPECT_GE(world.find("closed")->at - shown, t.rewardedCountdown + t.closeAfterReward);
    for (const Arrival& a : world.arrivals) EXPECT_TRUE(a.onWorker) << a.what;
    EXPECT_EQ(world.network->presenting(), nullptr);
    EXPECT_FALSE(world.input->grabbed());
    EXPECT_EQ(world.audio->duck(), 1.0f);
}

TEST(AdNetwork, AFullScreenAdvertShowsOnceAndOneAtATime) {
    NetWorld world;
    std::shared_ptr<InterstitialAd> first, second;
    world.network->loadInterstitial("a", {}, world.keep(first));
    world.network->loadInterstitial("b", {}, world.keep(second));
    world.seconds(2.0);
    ASSERT_TRUE(first && second);
    world.arrivals.clear();
    world.watch(*first);
    world.watch(*second);
    first->show();
    second->show();  // the first is still up
    world.frames(2);
    // The refusal arrives ahead of the first advert's own events, hence the front of the log.
    EXPECT_EQ(world.names().front(), "failed to show " + std::to_string(kErrorAnotherAdShowing));
    EXPECT_TRUE(second->canShow()) << "refused, not spent";
    // The first advert closes by itself at the end of its length, so the failure that follows is
    // about having been shown already and not about another one being up.
    world.seconds(world.network->timings().interstitialLength + 0.1);
    first->show();  // spent
    world.frames(2);
    EXPECT_EQ(world.names().back(), "failed to show " + std::to_string(kErrorAlreadyShown));
    second->destroy();
    EXPECT_FALSE(second->canShow());
}

TEST(AdNetwork, WithAPlayerTheAdvertWaitsForItsCloseButton) {
    // With this off an advert does not close by itself, so it is still up after the 60 s below.
    NetWorld world({.watchToEnd = false});
    std::shared_ptr<AppOpenAd> ad;
    world.network->loadAppOpen("unit", ScreenOrientation::LandscapeLeft, {}, world.keep(ad));
    world.seconds(2.0);
    ASSERT_TRUE(ad);
    world.arrivals.clear();
    world.watch(*ad);
    ad->show();
    world.frames(1);
    world.network->closePresented();  // the button is not there yet
    world.seconds(0.2);
    // Clicked before the impression has been counted, which is why "clicked" stands ahead of it in
    // the expected order.
    world.network->clickPresented();
    world.seconds(60.0);
    EXPECT_TRUE(world.network->closeOffered());
    EXPECT_EQ(world.names(), (std::vector<std::string>{"opened", "clicked", "impression", "paid USD"}));
    world.network->closePresented();
    // The second call finds nothing left to close. The log must stop at five entries: the four
    // above and a single "closed".
    world.network->closePresented();
    world.frames(2);
    EXPECT_EQ(world.names().back(), "closed");
    EXPECT_EQ(world.network->presenting(), nullptr);
    world.frames(2);
    EXPECT_EQ(world.names().size(), 5u) << "closed once";
}

TEST(AdNetwork, ABannerShowsWhenItLoadsUnlessHiddenAndCountsOneImpressionPerAdvert) {
    NetWorld world;
    auto watchBanner = [&](BannerView& b, const std::string& name) {
        b.events.loaded = world.note(name + " loaded");
        b.events.impression = world.note(name + " impression");
        // The name is copied into each handler, since the string passed in is a temporary that is
        // gone when the event comes.
        b.events.failedToLoad = [&world, name](const AdError&) { world.arrive(name + " failed"); };
        b.events.paid = [&world, name](const AdValue&) { world.arrive(name + " paid"); };
        b.events.clicked = world.note(name + " clicked");
        b.events.opened = world.note(name + " opened");
        b.events.closed = world.note(name + " closed");
    };
    auto small = world.network->createBanner("s", AdSize::banner(), AdAnchor::Top);
    auto medium = world.network->createBanner("m", AdSize::mediumRectangle(), AdAnchor::BottomLeft);
    watchBanner(*small, "small");
    watchBanner(*medium, "medium");
    small->load({});
    medium->load({});
    // Hidden while its load is still on the way: the advert arrives and counts as loaded, but
    // stays off the screen.
    medium->hide();
    world.seconds(3.0);
    EXPECT_TRUE(small->onScreen());
    EXPECT_TRUE(medium->loaded());
    EXPECT_FALSE(medium->onScreen());
    EXPECT_EQ(world.find("medium impression"), nullptr) << "never seen, never counted";
    ASSERT_NE(world.find("small impression"), nullptr);
    EXPECT_NE(world.find("small paid"), nullptr);
    world.arrivals.clear();
    small->hide();
    small->show();  // the same advert again: no second impression
    // Its first time on screen, so the impression and the payment come now, long after the load.
    medium->show();
    medium->setPosition(AdAnchor::Top);
    // A click gives "clicked" and "opened" at once and "closed" some time later, after the other
    // banner's impression.
    world.network->clickBanner(*small);
    world.seconds(2.0);
    EXPECT_EQ(world.names(), (std::vector<std::string>{"small clicked", "small opened", "medium impression",
                                                       "medium paid", "small closed"}));
    EXPECT_EQ(medium->anchor(), AdAnchor::Top);
    world.arrivals.clear();
    small->load({});
    // Destroyed with the new load still pending, so that answer must be dropped. The medium banner
    // is then the one left in the network's list.
    small->destroy();
    world.seconds(3.0);
    EXPECT_TRUE(world.arrivals.empty()) << "a destroyed view reports nothing";
    EXPECT_EQ(world.network->banners().size(), 1u);
}

TEST(AdNetwork, SizesFollowTheScreen) {
    EXPECT_EQ(AdSize::banner(), (AdSize{320, 50}));
    EXPECT_EQ(AdSize::mediumRectangle(), (AdSize{300, 250}));
    EXPECT_EQ(AdSize::leaderboard(), (AdSize{728, 90}));
    EXPECT_EQ(AdSize::anchoredAdaptive(1280, 720), (AdSize{1280, 72}));
    // Height does not simply follow the screen: 720 gives 72, but 1080 gives 90 and not 108.
    EXPECT_EQ(AdSize::anchoredAdaptive(2400, 1080).height, 90);
    EXPECT_EQ(AdSize::smartBanner(1280, 720), (AdSize{1280, 50}));
    EXPECT_EQ(AdSize::smartBanner(800, 360).height, 32);
    // Filled in by the parser, whose return value says whether the name was known.
    FillMode mode{};
    EXPECT_TRUE(parseFillMode("slow", mode));
    EXPECT_EQ(mode, FillMode::Slow);
    EXPECT_FALSE(parseFillMode("sometimes", mode));
}

TEST(AdNetwork, ShuttingDownWithWorkInFlightLeavesNoFrameWaiting) {
    NetWorld world({.mode = FillMode::Slow});
    std::shared_ptr<InterstitialAd> ad;
    world.network->loadInterstitial("unit", {}, world.keep(ad));
    // Far too early for a slow answer, so the load is certainly in flight when the network shuts
    // down.
    world.frames(2);
    world.network->shutdown(world.engine);
    // A promise left open here would keep a later frame waiting for a worker that has stopped. The
    // seconds stepped afterwards show that frames still run and that the abandoned load reports
    // nothing.
    EXPECT_EQ(world.engine.mainLoop().openPromises(), 0u);
    world.seconds(15.0);
    EXPECT_TRUE(world.arrivals.empty());
}

}  // namespace
}  // namespace kv::adnet
