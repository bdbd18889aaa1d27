// The ad manager over the local ad network: the memory gate, set-up and initialisation, the banner
// and full-screen state tables, the edge cases of every format, and the exact ad log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdmobAdsManager.h"
#include "ads/AdmobGA_Helper.h"
#include "platform/adnetwork/ad_network.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"

namespace {

using kv::adnet::FillMode;
using Lines = std::vector<std::string>;

// Adapter names as they appear in the log. The first is the network's own, the second comes up
// ready beside it, and the third ends in the time-out line.
const std::string kOwnAdapter = "kestrova.adnetwork.MobileAdsAdapter";
const std::string kBidAdapter = "kestrova.adnetwork.mediation.LocalBidAdapter";
const std::string kSleepingAdapter = "kestrova.adnetwork.mediation.SleepingAdapter";

// One engine with a device, a fixed clock, the local ad network and a manager, built afresh for
// each case. The raw pointers do not own: what they point at is held by the engine or the device,
// so they are good only while the world lives.
struct ManagerWorld {
    explicit ManagerWorld(int memoryMb = 2048, FillMode mode = FillMode::Fill,
                          bool enableRewardedAds = true) {
        kv::log::setConsoleEnabled(false);
        device = &engine.services().provide(std::make_unique<kv::Device>());
        // Memory and reachability are set before the manager is created, because the memory gate
        // has already been decided when the constructor returns.
        device->setSystemMemoryMb(memoryMb);
        device->setReachability(kv::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The pointer is taken before the move hands the clock to the device; the expiry test
        // changes the time through it.
        auto fixed = std::make_unique<kv::FixedClock>(kv::LocalDateTime{2026, 12, 24, 20, 0, 0});
        clock = fixed.get();
        device->setClock(std::move(fixed));
        // The online callback captures this world, so a world must stay at the address where it
        // was built. It asks the device each time, which lets offline() and online() take effect
        // in the middle of a test.
        network = &kv::adnet::AdNetwork::install(
            engine, {.mode = mode, .seed = 3, .watchToEnd = true, .online = [this] {
                         return device->networkReachable();
                     }});
        // Ready within 0.3 s, loads answered from 1 s on: a test can look between the two.
        kv::adnet::AdTimings timings;
        // Half a second in, initialisation is over (0.3 at most) and no load has been answered
        // (1.0 at least). The slowest first load is answered at about 0.3 + 1.5 = 1.8 s, so the
        // tests that run to 2.5 s or call ready() see all the answers.
        timings.initMin = 0.2;
        timings.initMax = 0.3;
        timings.loadMin = 1.0;
        timings.loadMax = 1.5;
        network->setTimings(timings);
        engine.registerScene("Launch", [](kv::Scene&) {});
        // A second scene to move to, so that a test can check the manager outlives the one it was
        // created in.
        engine.registerScene("Menu", [](kv::Scene&) {});
        engine.loadSceneNow("Launch");
        manager = &create(enableRewardedAds);
    }
    // Also called by a test to make a second manager in the same world. The switch and the ids are
    // set before endBuild closes the build, so they are in place when the manager sets itself up.
    AdmobAdsManager& create(bool enableRewardedAds = true) {
        engine.beginBuild();
        auto* m = engine.createObject("AdmobAdsManager")->addComponent<AdmobAdsManager>();
        m->enableRewardedAds = enableRewardedAds;
        // Apart from the app id, the two sets differ in each slot, so reading ADMOB_ID afterwards
        // tells which of them the manager picked.
        m->TestAdmob_ID = {"app",        "test-banner",   "test-medium",
                           "test-inter", "test-rewarded", "test-app-open"};
        m->AndroidAdmob_ID = {"app", "banner", "medium", "inter", "rewarded", "app-open"};
        engine.endBuild();
        return *m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.5 s gives 30 frames, and a product
    // that lands a hair under 6 still gives 6 and not 5.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Up and through initialisation and the first loads.
    void ready() { seconds(3.0); }
    void offline() { device->setReachability(kv::NetworkReachability::NotReachable); }
    // Comes back on carrier data although the world starts on a local network, so the tests cover
    // both kinds of connection.
    void online() { device->setReachability(kv::NetworkReachability::ReachableViaCarrierDataNetwork); }
    // The lines written since the last call.
    Lines take() {
        // Copies before clearing. Tests often drop the result on purpose, to discard set-up lines
        // so that the next call holds only the step under test.
        Lines out = log.texts();
        log.clear();
        return out;
    }

    // Declared before the engine, so it is constructed first and destroyed last: it also covers
    // lines logged while the engine starts and shuts down.
    kv::log::Capture log;
    kv::Engine engine{kv::EngineConfig{.headless = true}};
    kv::Device* device = nullptr;
    kv::FixedClock* clock = nullptr;
    kv::adnet::AdNetwork* network = nullptr;
    AdmobAdsManager* manager = nullptr;
};

// The limit itself falls on the side without adverts: 1024 behaves like 1023, and 1025 is the
// first size that gets them. On both sides the adapters are initialised and consent is sent; the
// load requests are what differs, along with the gate's own line.
TEST(AdManagerSetUp, TheMemoryGateAt1023_1024_1025) {
    struct Case {
        int memoryMb;
        AdType status;
        Lines lines;
    };
    // The start-up log is kept in two halves because, with adverts on, the load requests fall
    // between them.
    const Lines adapters = {
        "ZB >> Admob:Initialized",
        "ZB >> Adapter: " + kOwnAdapter + " is initialized.",
        "ZB >> Admob consent is send",
    };
    const Lines after = {
        "ZB >> AppLovin Consent is sent",
        "ZB >> Adapter: " + kBidAdapter + " is initialized.",
        "ZB >> AppLovin Consent is sent",
        "ZB >> Adapter: Timeout. not ready.Name=" + kSleepingAdapter,
    };
    // Appends the parts in the order given, so a table entry reads in the same order as the log it
    // expects.
    auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Lines noAds =
        join({{"ZB >> System Memory is less than or equal to 1024, Not Showing Ads"}, adapters, after});
    const Case cases[] = {
        {1023, AdType::NoAds, noAds},
        {1024, AdType::NoAds, noAds},
        {1025, AdType::Ads,
         join({{"ZB >> System Memory is greater than 1024, Showing Ads"},
               adapters,
               {"ZB >> Admob:rad:LoadRequest", "ZB >> Admob:smallBanner:LoadRequest",
                "ZB >> Admob:mediumBanner:LoadRequest", "ZB >> Admob: inter ad :LoadRequest",
                "ZB >> Admob: AppOpen Ad : LoadRequest"},
               after})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMb);
        ManagerWorld world(c.memoryMb);
        // Checked before a single frame has run: the gate is settled while the manager is being
        // created.
        EXPECT_EQ(world.manager->adsStatus.load(), c.status);
        world.seconds(0.5);  // initialised, nothing loaded yet
        EXPECT_EQ(world.take(), c.lines);
        EXPECT_TRUE(world.manager->isAdmobInitialized);
        EXPECT_TRUE(world.engine.screenNeverSleeps());
        if (c.status == AdType::NoAds) {
            // Nothing of any format, ever.
            world.manager->LoadInterstitial();
            world.manager->ShowSmallBanner(AdPosition::Top);
            world.manager->ShowRewardedVideo([] {});
            world.manager->ShowAppOpenAd();
            // Longer than the slowest load (1.5 s), so a request that got through would have
            // logged its answer by now.
            world.seconds(3.0);
            EXPECT_EQ(world.take(), Lines{});
            EXPECT_TRUE(world.network->banners().empty());
        }
    }
}

// The first manager keeps the Instance slot. The later copy is gone after one frame, and a scene
// load leaves the first one in place.
TEST(AdManagerSetUp, OneManagerSurvivesSceneLoadsAndASecondOneGoes) {
    ManagerWorld world;
    EXPECT_EQ(AdmobAdsManager::Instance.get(), world.manager);
    // The test set of ids was chosen, not the Android one, whose banner id is plain "banner".
    EXPECT_EQ(world.manager->ADMOB_ID.ADMOB_BANNER_AD_ID, "test-banner");
    EXPECT_EQ(world.manager->bannerSize, kv::adnet::AdSize::banner());
    // Held while it lives: a reference made from the pointer afterwards would read freed memory.
    const kv::Ref<AdmobAdsManager> second = &world.create();
    world.frames(1);
    EXPECT_EQ(AdmobAdsManager::Instance.get(), world.manager);
    EXPECT_FALSE(second) << "the later copy is destroyed";
    world.engine.loadSceneNow("Menu");
    world.frames(1);
    // Searching the new scene finds the same object, so the manager was carried over and not built
    // again.
    EXPECT_EQ(world.engine.findObjectOfType<AdmobAdsManager>(), world.manager);
}

// No frame runs here, so the network has not yet initialised by itself and the flag can only have
// been changed by the direct call.
TEST(AdManagerSetUp, AReadyAdapterOtherThanTheNetworksOwnOnlySendsConsent) {
    ManagerWorld world;
    world.take();
    world.manager->MediationAdapterConsent(kBidAdapter);
    EXPECT_EQ(world.take(), Lines{"ZB >> AppLovin Consent is sent"});
    EXPECT_FALSE(world.manager->isAdmobInitialized) << "not set by a mediation adapter";
}

// Runs both banner slots through one load, filled or refused, and then asks for the small one
// again. Rewarded adverts are switched off to keep their load out of the way.
TEST(AdManagerBanners, StateTableOfBothSlots) {
    struct Case {
        const char* name;
        FillMode mode;
        AdLoadingStatus status;
        // Expected from the loaded flags of both slots and from IsSmallBannerReady alike; it also
        // decides whether the second request should be ignored or retried.
        bool loadedFlag;
        Lines lines;  // the loads' answers
    };
    const Case cases[] = {
        {"fill",
         FillMode::Fill,
         AdLoadingStatus::Loaded,
         true,
         {"ZB >> Admob:smallBanner:Loaded.", "ZB >> Admob:mediumBanner:Loaded."}},
        {"no fill",
         FillMode::NoFill,
         AdLoadingStatus::NoInventory,
         false,
         {"ZB >> Admob:smallBanner:NoInventory :: No fill.",
          "ZB >> Admob:mediumBanner:NoInventory :: No fill."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerWorld world(2048, c.mode, false);
        AdmobAdsManager& m = *world.manager;
        EXPECT_EQ(m.smallBannerStatus.load(), AdLoadingStatus::NotLoaded);
        EXPECT_FALSE(m.isSmallBannerLoaded);
        world.seconds(0.5);
        EXPECT_EQ(m.smallBannerStatus.load(), AdLoadingStatus::Loading);
        EXPECT_EQ(m.mediumBannerStatus.load(), AdLoadingStatus::Loading);
        EXPECT_FALSE(m.isSmallBannerLoaded) << "loading leaves the flag as it was";
        world.take();
        world.seconds(2.0);
        Lines answers;
        // Keeps only the answers to the two banner loads; other formats and the small banner's own
        // display log in the same stretch of time.
        for (const std::string& line : world.take())
            if (line.find("Banner:Loaded") != std::string::npos ||
                line.find("Banner:NoInventory") != std::string::npos)
                answers.push_back(line);
        // Descending order puts "smallBanner" ahead of "mediumBanner", because s sorts after m,
        // and that is how the table lists them.
        std::sort(answers.begin(), answers.end(), std::greater<>());  // the two loads race by latency
        EXPECT_EQ(answers, c.lines);
        EXPECT_EQ(m.smallBannerStatus.load(), c.status);
        EXPECT_EQ(m.mediumBannerStatus.load(), c.status);
        EXPECT_EQ(m.isSmallBannerLoaded, c.loadedFlag);
        EXPECT_EQ(m.isMediumBannerLoaded, c.loadedFlag);
        EXPECT_EQ(m.IsSmallBannerReady(), c.loadedFlag);
        // Loaded: never reloaded. Failed: the next request retries.
        m.LoadSmallBanner();
        EXPECT_EQ(m.smallBannerStatus.load(),
                  c.loadedFlag ? AdLoadingStatus::Loaded : AdLoadingStatus::Loading);
        // The failed load left an empty view behind, so the retry logs its request and then the
        // destruction of that view.
        const Lines retry = {"ZB >> Admob:smallBanner:LoadRequest", "ZB >> Admob:smallBanner : Destroyed"};
        EXPECT_EQ(world.take(), c.loadedFlag ? Lines{} : retry);
    }
}

TEST(AdManagerBanners, TheSmallBannerIsUpOnLoadTheMediumOnlyWhenShownAtItsOwnAnchor) {
    ManagerWorld world(2048, FillMode::Fill, false);
    AdmobAdsManager& m = *world.manager;
    // Set before any frame runs, so the first medium view is already created with this anchor.
    m.mediumBannerPos = AdPosition::Top;
    world.ready();
    ASSERT_TRUE(m.banner && m.mediumbanner);
    EXPECT_TRUE(m.banner->onScreen()) << "shown by the network as it loaded";
    EXPECT_FALSE(m.mediumbanner->onScreen());
    world.take();
    m.ShowMediumBanner(AdPosition::BottomLeft);
    EXPECT_EQ(m.mediumbanner->anchor(), kv::adnet::AdAnchor::Top) << "the manager's anchor, not the caller's";
    EXPECT_TRUE(m.mediumbanner->onScreen());
    // The small banner is already up from its load, so showing it logs a hide of the previous one
    // before it is displayed again.
    m.ShowSmallBanner(AdPosition::Bottom);
    m.HideMediumBannerEvent();
    m.HideSmallBannerEvent();
    world.seconds(1.0);
    const Lines lines = world.take();
    // The first seven lines come from the four calls, in call order. The network's display and
    // impression events arrive only with the frames that follow, so they are logged after both
    // hides even though the banner was shown earlier.
    const Lines expected = {"ZB >> Admob:MediumBanner:ShowCall",
                            "ZB >> Admob:MediumBanner:WillDisplay",
                            "ZB >> Admob:smallBanner:ShowCall",
                            "ZB >> Admob:smallBanner:Hide Previous",
                            "ZB >> Admob:smallBanner:WillDisplay",
                            "ZB >> Admob:mediumbanner:Hide",
                            "ZB >> Admob:smallBanner:Hide",
                            "ZB >> Admob:mediumBanner:Displayed",
                            "ZB >> Admob:mediumBanner:Displayed recorded an impression"};
    // Must be an ASSERT: the next check steps expected.size() lines into the log and would run
    // past the end of a shorter one.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    // The paid value is not fixed by the test, so only the start of the line is compared; rfind
    // with position 0 returns 0 just when the line begins with the text.
    EXPECT_EQ(lines.back().rfind("mediumBanner received a paid event. (currency: USD, value: ", 0), 0u)
        << lines.back();
    EXPECT_FALSE(m.banner->onScreen());
    // A click on the small banner, and its landing page.
    m.ShowSmallBanner(AdPosition::Top);
    // Drops the lines of the show call, leaving the click, the opening and the closing as the
    // whole log.
    world.take();
    world.network->clickBanner(*m.banner);
    world.seconds(1.0);
    EXPECT_EQ(world.take(), (Lines{"ZB >> Admob:smallBanner : Click.", "ZB >> Admob:smallBanner : Opening.",
                                   "ZB >> Admob:smallBanner : Closed."}));
}

TEST(AdManagerBanners, AShowBeforeAnyViewStartsALoadAndTheBannerThenShowsItself) {
    ManagerWorld world(2048, FillMode::Fill, false);
    AdmobAdsManager& m = *world.manager;
    // Taken offline before the first frame, so initialisation still completes but the loads that
    // follow it are skipped.
    world.offline();  // the first loads are skipped, so no view exists
    world.seconds(0.5);
    ASSERT_TRUE(m.isAdmobInitialized);
    ASSERT_FALSE(m.banner);
    world.online();
    world.take();
    m.ShowSmallBanner(AdPosition::Top);
    // The status is already Loading, so this request is ignored: the log below holds a single
    // LoadRequest.
    m.LoadSmallBanner();  // a second request while the first is loading
    EXPECT_EQ(world.take(),
              (Lines{"ZB >> Admob:smallBanner:ShowCall", "ZB >> Admob:smallBanner: No Ad Loaded",
                     "ZB >> Admob:smallBanner:LoadRequest"}));
    world.seconds(2.0);
    EXPECT_TRUE(m.banner->onScreen()) << "no second show call needed";
    EXPECT_EQ(world.take().front(), "ZB >> Admob:smallBanner:Loaded.");
}

// A banner whose load failed keeps its empty view; the next show call treats it as no advert and
// asks again, while a show during the load that follows only shows the view.
TEST(AdManagerBanners, AShowAfterAFailedLoadAsksForTheBannerAgain) {
    // The two slots run through one body, with their calls held as functions. Their log texts
    // differ in capitals and spacing, so each case spells out its own lines in full.
    struct Case {
        const char* name;
        std::function<void(AdmobAdsManager&)> show;
        std::function<AdLoadingStatus(AdmobAdsManager&)> status;
        Lines retry;
        std::string whileLoading;
    };
    const Case cases[] = {
        {"small banner",
         [](AdmobAdsManager& m) { m.ShowSmallBanner(AdPosition::Top); },
         [](AdmobAdsManager& m) { return m.smallBannerStatus.load(); },
         {"ZB >> Admob:smallBanner:ShowCall", "ZB >> Admob:smallBanner: No Ad Loaded",
          "ZB >> Admob:smallBanner:LoadRequest", "ZB >> Admob:smallBanner : Destroyed"},
         "ZB >> Admob:smallBanner:WillDisplay"},
        {"medium banner",
         [](AdmobAdsManager& m) { m.ShowMediumBanner(AdPosition::BottomLeft); },
         [](AdmobAdsManager& m) { return m.mediumBannerStatus.load(); },
         {"ZB >> Admob:MediumBanner:ShowCall", "ZB >> Admob: MediumBanner: No Ad Loaded",
          "ZB >> Admob:mediumBanner:LoadRequest", "ZB >> Admob: Medium Banner Ad Destroyed."},
         "ZB >> Admob:MediumBanner:WillDisplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerWorld world(2048, FillMode::NoFill, false);
        AdmobAdsManager& m = *world.manager;
        world.ready();
        ASSERT_EQ(c.status(m), AdLoadingStatus::NoInventory);
        world.take();
        // The view exists but its status is NoInventory, so the call logs that no advert is
        // loaded, asks for a new one and destroys the empty view.
        c.show(m);
        EXPECT_EQ(world.take(), c.retry);
        EXPECT_EQ(c.status(m), AdLoadingStatus::Loading);
        // Now a load is in flight and its new view exists, so this call shows that view and must
        // not start another load.
        c.show(m);
        const Lines again = world.take();
        EXPECT_EQ(std::count(again.begin(), again.end(), c.whileLoading), 1) << "the loading view is shown";
        EXPECT_EQ(
            std::count_if(again.begin(), again.end(),
                          [](const std::string& l) { return l.find("LoadRequest") != std::string::npos; }),
            0);
    }
}

// Follows an interstitial from request to answer and, when filled, through opening, closing and
// the request for its replacement. A refusal and a network error end in the same NoInventory
// status; only the log line tells them apart.
TEST(AdManagerFullScreen, InterstitialStatusTable) {
    struct Case {
        const char* name;
        FillMode mode;
        AdLoadingStatus afterLoad;
        Lines loadLines;
    };
    const Case cases[] = {
        {"fill", FillMode::Fill, AdLoadingStatus::Loaded, {"ZB >> Admob:Interstitial Ad loaded."}},
        {"no fill",
         FillMode::NoFill,
         AdLoadingStatus::NoInventory,
         {"ZB >> Admob:Interstitial Ad failed to load with error: No fill."}},
        {"network error",
         FillMode::Fail,
         AdLoadingStatus::NoInventory,
         {"ZB >> Admob:Interstitial Ad failed to load with error: Network error: the ad server could not be "
          "reached."}},
    };
    // The banners and the app-open advert answer in the same stretch of time. Three patterns are
    // needed because the manager's lines name this format in three ways.
    auto interstitialLines = [](const Lines& lines) {
        Lines out;
        for (const std::string& l : lines)
            if (l.find("Interstitial") != std::string::npos || l.find("iad") != std::string::npos ||
                l.find("inter ad") != std::string::npos)
                out.push_back(l);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerWorld world(2048, c.mode, false);
        AdmobAdsManager& m = *world.manager;
        world.seconds(0.5);
        EXPECT_EQ(m.iAdStatus.load(), AdLoadingStatus::Loading);
        world.take();
        world.seconds(2.0);
        EXPECT_EQ(m.iAdStatus.load(), c.afterLoad);
        EXPECT_EQ(interstitialLines(world.take()), c.loadLines);
        EXPECT_EQ(m.IsInterstitialAdReady(), c.afterLoad == AdLoadingStatus::Loaded);
        if (c.afterLoad != AdLoadingStatus::Loaded) {
            // With no advert to present, the show call ends in a log line, so the rest of the
            // body, which needs an open advert, is skipped.
            m.ShowInterstitial();
            EXPECT_EQ(world.take(),
                      (Lines{"ZB >> Admob:iad:ShowCall", "ZB >> Admob:Interstitial Ad No Inventory."}));
            continue;
        }
        m.ShowInterstitial();
        world.seconds(0.1);
        // The status is cleared as soon as the advert opens, not when it closes, so it cannot be
        // counted as ready while it is on screen.
        EXPECT_EQ(m.iAdStatus.load(), AdLoadingStatus::NotLoaded) << "open";
        EXPECT_NE(world.network->presenting(), nullptr);
        // The advert has already been up for part of the 0.1 s above, so a full length more takes
        // it past its closing.
        world.seconds(world.network->timings().interstitialLength);
        EXPECT_EQ(m.iAdStatus.load(), AdLoadingStatus::NotLoaded) << "closed";
        Lines lines = world.take();
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[4].rfind("Interstitial ad received a paid event. (currency: USD, value: ", 0), 0u);
        lines.erase(lines.begin() + 4);
        EXPECT_EQ(lines, (Lines{"ZB >> Admob:iad:ShowCall", "ZB >> Admob:iad:WillDisplay",
                                "ZB >> Admob:Interstitial Ad open.",
                                "ZB >> Admob:Interstitial Ad recorded an impression.",
                                "ZB >> Admob: Interstitial Ad closed."}));
        // Shown: no longer showable, so the next request loads a fresh one in its place.
        EXPECT_FALSE(m.IsInterstitialAdReady());
        // The spent advert is kept until this request, which is when its destruction is logged.
        m.LoadInterstitial();
        EXPECT_EQ(world.take(),
                  (Lines{"ZB >> Admob: inter ad :LoadRequest", "ZB >> Admob:Interstitial Ad Destroyed."}));
        EXPECT_EQ(m.iAdStatus.load(), AdLoadingStatus::Loading);
    }
}

// Being offline does not stop an advert that is already in memory; it only changes the show call's
// log line.
TEST(AdManagerFullScreen, AnInterstitialAlreadyLoadedIsShownOffline) {
    ManagerWorld world;
    AdmobAdsManager& m = *world.manager;
    world.ready();
    world.offline();
    world.take();
    m.ShowInterstitial();
    world.seconds(0.1);
    EXPECT_EQ(world.take(), (Lines{"ZB >> Admob:iad:ShowCall:Offline", "ZB >> Admob:iad:WillDisplay",
                                   "ZB >> Admob:Interstitial Ad open."}));
    // Offline, a load is not even asked for.
    world.seconds(6.0);
    // Drops the lines of the advert's stay and closing. A spent interstitial would normally be
    // loaded again on request, so the empty log after the next call is due to being offline.
    world.take();
    m.LoadInterstitial();
    EXPECT_EQ(world.take(), Lines{});
}

// Steps through opening, impression and reward, checking at each stage that the status is cleared
// and that the callback has not run too early.
TEST(AdManagerFullScreen, RewardedStatusTableAndTheRewardOnTheMainLoop) {
    ManagerWorld world;
    AdmobAdsManager& m = *world.manager;
    world.seconds(0.5);
    EXPECT_EQ(m.rAdStatus.load(), AdLoadingStatus::Loading);
    world.seconds(2.0);
    EXPECT_EQ(m.rAdStatus.load(), AdLoadingStatus::Loaded);
    ASSERT_TRUE(m.IsRewardedAdReady());
    world.take();
    int paid = 0;
    std::thread::id paidOn;
    // Notes the thread as well as the count, to show that the reward arrives on the thread that
    // runs the frames, where game state can be changed without locking.
    m.ShowRewardedVideo([&] {
        ++paid;
        paidOn = std::this_thread::get_id();
    });
    world.seconds(0.1);
    EXPECT_EQ(m.rAdStatus.load(), AdLoadingStatus::NotLoaded) << "opening";
    m.rAdStatus = AdLoadingStatus::Loaded;  // so that the impression is seen to clear it
    world.seconds(0.5);
    EXPECT_EQ(m.rAdStatus.load(), AdLoadingStatus::NotLoaded) << "impression, the advert still up";
    EXPECT_NE(world.network->presenting(), nullptr);
    // The impression alone does not pay; the callback waits for the countdown to be watched.
    EXPECT_EQ(paid, 0);
    world.seconds(world.network->timings().rewardedCountdown);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paidOn, std::this_thread::get_id());
    Lines lines = world.take();
    // Seven lines with the paid one at index 4. The reward line must come before the closing line,
    // as the list below requires.
    ASSERT_EQ(lines.size(), 7u);
    lines.erase(lines.begin() + 4);  // the paid line
    EXPECT_EQ(
        lines,
        (Lines{"ZB >> Admob:rad:ShowCall", "ZB >> Admob: Rewarded Ad WillDisplay.",
               "ZB >> Admob: Rewarded Ad opening.", "ZB >> Admob: Rewarded Ad recorded an impression.",
               "ZB >> give reward to user after watching Rewarded Ad", "ZB >> Admob: Rewarded Ad closed."}));
    // Whole-object comparison, so an extra or missing key fails too. The counts stay after the
    // show, while the status is back to NotLoaded.
    EXPECT_EQ(
        m.summary()["rewarded"],
        (nlohmann::json{{"status", "NotLoaded"}, {"loads", 1}, {"fills", 1}, {"shows", 1}, {"rewards", 1}}));
}

// There is one slot for the reward callback, and a show call replaces it even when it then finds
// no advert. The advert opened by the first call therefore pays the second callback, and the first
// is lost.
TEST(AdManagerFullScreen, TwoRewardedShowsBeforeTheRewardPayOnlyTheSecondCallback) {
    ManagerWorld world;
    AdmobAdsManager& m = *world.manager;
    world.ready();
    int first = 0, second = 0;
    m.ShowRewardedVideo([&] { ++first; });
    world.take();
    m.ShowRewardedVideo([&] { ++second; });
    EXPECT_EQ(world.take(), (Lines{"ZB >> Admob:rad:ShowCall", "ZB >> Admob: Rewarded Ad No Inventory."}));
    // Long enough for the open advert to reach its reward.
    world.seconds(10.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(AdManagerFullScreen, ShowsWithNothingLoadedOnlyLogAndKeepTheDelegateUncalled) {
    ManagerWorld world(2048, FillMode::NoFill);
    AdmobAdsManager& m = *world.manager;
    world.ready();
    world.take();
    bool paid = false;
    m.ShowRewardedVideo([&] { paid = true; });
    m.ShowInterstitial();
    m.ShowAppOpenAd();
    // Waits well past any advert's length, so a callback that was going to fire late would have
    // done so.
    world.seconds(10.0);
    EXPECT_EQ(world.take(),
              (Lines{"ZB >> Admob:rad:ShowCall", "ZB >> Admob: Rewarded Ad No Inventory.",
                     "ZB >> Admob:iad:ShowCall", "ZB >> Admob:Interstitial Ad No Inventory.",
                     "ZB >> Admob: AppOpen Ad:ShowCall", "ZB >> Admob: AppOpen Ad: No Ad Loaded"}));
    EXPECT_FALSE(paid);
    EXPECT_TRUE(m.NotifyReward) << "kept for the next show to replace";
    // Offline, a rewarded show is not even tried.
    world.offline();
    // Unlike the interstitial, which logs an offline show call, this one leaves no line at all.
    m.ShowRewardedVideo([] {});
    EXPECT_EQ(world.take(), Lines{});
}

// The clock starts at 20:00 on 24 December, so four hours on is 00:00 on the 25th. Checking the
// day as well as the hour proves that the expiry carries over midnight.
TEST(AdManagerFullScreen, AppOpenExpiresFourHoursAfterItLoaded) {
    ManagerWorld world;
    AdmobAdsManager& m = *world.manager;
    world.ready();
    ASSERT_TRUE(m.appOpenAvailable());
    EXPECT_EQ(m.appOpenExpireTime.hour, 0) << "loaded at 20:00, expires at midnight";
    EXPECT_EQ(m.appOpenExpireTime.day, 25);
    world.take();
    // Exactly the expiry moment already counts as expired: the advert can be shown only while the
    // time is earlier than it.
    world.clock->set({2026, 12, 25, 0, 0, 0});
    m.ShowAppOpenAd();
    EXPECT_EQ(world.take(),
              (Lines{"ZB >> Admob: AppOpen Ad:ShowCall", "ZB >> Admob: AppOpen Ad: No Ad Loaded"}));
    // One second before the expiry the same advert shows, so the refused call above did not throw
    // it away.
    world.clock->set({2026, 12, 24, 23, 59, 59});
    m.ShowAppOpenAd();
    world.seconds(world.network->timings().appOpenLength + 0.1);
    Lines lines = world.take();
    // Index 4 is again the paid line with its varying value, removed before the exact comparison.
    ASSERT_EQ(lines.size(), 6u);
    lines.erase(lines.begin() + 4);
    EXPECT_EQ(
        lines,
        (Lines{"ZB >> Admob: AppOpen Ad:ShowCall", "ZB >> Admob: AppOpen Ad:WillDisplay",
               "ZB >> Admob: AppOpen Ad : opened : ", "ZB >> Admob: App open ad recorded an impression : ",
               "ZB >> Admob: AppOpen Ad : closed : "}));
    // Loaded once per process: a spent advert is not replaced by itself.
    m.ShowAppOpenAd();
    EXPECT_EQ(world.take().back(), "ZB >> Admob: AppOpen Ad: No Ad Loaded");
}

TEST(AdManagerFullScreen, ComingBackToTheForegroundShowsTheAppOpenAdvertAtTheNextFrame) {
    ManagerWorld world;
    AdmobAdsManager& m = *world.manager;
    world.ready();
    world.take();
    // Going to the background logs the change and queues nothing: the frame after it adds no line.
    m.OnAppStateChanged(AppState::Background);
    world.frames(1);
    EXPECT_EQ(world.take(), Lines{"App State is Background"});
    m.OnAppStateChanged(AppState::Foreground);
    // Only the state line so far. The show is left to the next frame, not made inside the state
    // callback.
    EXPECT_EQ(world.take(), Lines{"App State is Foreground"});
    world.frames(1);
    EXPECT_EQ(world.take(),
              (Lines{"ZB >> Admob: AppOpen Ad:ShowCall", "ZB >> Admob: AppOpen Ad:WillDisplay"}));
}

TEST(AdManagerAnalytics, EveryFormatReportsItsStagesToTheReceiver) {
    Lines names;
    // The receiver is shared by the whole process and refers to the local list, so it has to be
    // cleared before the test returns. The inner block destroys the world first, while the list is
    // still there to receive names.
    AdmobGA_Helper::setReceiver([&](std::string_view name) { names.emplace_back(name); });
    {
        ManagerWorld world;
        AdmobAdsManager& m = *world.manager;
        world.seconds(0.5);
        // The requests sit between the first adapter's report and those of the other two. The
        // second Adapters_Initialized belongs to the bidding adapter and the last name to the
        // sleeping one.
        EXPECT_EQ(names, (Lines{"Admob_Initializing", "Admob_Initialized", "Admob_Adapters_Initialized",
                                "Admob_rAd_Request_H_Ecpm", "Admob_SB_Request_H_Ecpm",
                                "Admob_MB_Request_H_Ecpm", "Admob_iAd_Request_H_Ecpm",
                                "Admob_Adapters_Initialized", "Admob_Adapters_NotInitialized"}));
        names.clear();
        world.seconds(2.5);
        // The loads finish in an order set by their latencies, so the names are sorted. Only the
        // small banner reports a display, because the medium one waits for a show call.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (Lines{"Admob_MB_Loaded_H_Ecpm", "Admob_SB_Displayed_H_Ecpm", "Admob_SB_Loaded_H_Ecpm",
                         "Admob_iAd_Loaded_H_Ecpm", "Admob_rAd_Loaded_H_Ecpm"}));
        names.clear();
        m.ShowInterstitial();
        world.seconds(6.0);
        m.ShowRewardedVideo([] {});
        world.seconds(10.0);
        // Not sorted this time: the adverts run one after the other, so the order of the stages is
        // part of what is checked.
        EXPECT_EQ(names, (Lines{"Admob_iAd_ShowCall_H_Ecpm", "Admob_iAd_WillDisplay_H_Ecpm",
                                "Admob_iAd_Displayed_H_Ecpm", "Admob_iAd_Closed_H_Ecpm",
                                "Admob_rAd_ShowCall_H_Ecpm", "Admob_rAd_WillDisplay_H_Ecpm",
                                "Admob_rAd_Started_H_Ecpm", "Admob_rAd_Displayed_H_Ecpm",
                                "Admob_rAd_Reward_H_Ecpm", "Admob_rAd_Closed_H_Ecpm"}));
        names.clear();
        world.offline();
        m.ShowSmallBanner(AdPosition::Top);
        m.ShowRewardedVideo([] {});
        // Discards the lines of the two offline calls above, so that the interstitial's can be
        // counted on their own.
        world.take();
        // The interstitial was used up earlier and not asked for again, so after the offline line
        // the call finds no inventory.
        m.ShowInterstitial();
        EXPECT_EQ(names, (Lines{"SmallBannerOflline", "RewardOFline", "ShowInterstitialAdHigh_Offline"}));
        EXPECT_EQ(world.take(),
                  (Lines{"ZB >> Admob:iad:ShowCall:Offline", "ZB >> Admob:Interstitial Ad No Inventory."}))
            << "the offline interstitial line only once";
    }
    AdmobGA_Helper::setReceiver({});
}

TEST(AdManagerSummary, EachFormatWithItsStatusAndCounts) {
    ManagerWorld world;
    AdmobAdsManager& m = *world.manager;
    world.ready();
    m.ShowSmallBanner(AdPosition::Top);
    const nlohmann::json s = m.summary();
    EXPECT_EQ(s["status"], "Ads");
    // The banner also came up by itself when it loaded, yet shows is 1 after the one call. The
    // exact comparison also proves that a banner has no rewards entry.
    EXPECT_EQ(s["small_banner"],
              (nlohmann::json{{"status", "Loaded"}, {"loads", 1}, {"fills", 1}, {"shows", 1}}));
    EXPECT_EQ(s["medium_banner"]["status"], "Loaded");
    EXPECT_EQ(s["interstitial"]["status"], "Loaded");
    EXPECT_EQ(s["rewarded"]["rewards"], 0);
    // Loaded but not yet presented, so its fill is counted while its shows stay at zero.
    EXPECT_EQ(s["app_open"],
              (nlohmann::json{{"status", "Loaded"}, {"loads", 1}, {"fills", 1}, {"shows", 0}}));
}

}  // namespace
