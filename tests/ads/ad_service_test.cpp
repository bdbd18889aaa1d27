// The ad service contract: finding the service, the ad-call guard, SDK callbacks handed to the main
// loop, the "ZB >> " log lines and the analytics names.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"
#include "ads/ad_call_guard.h"
#include "ads/support/fake_ad_service.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"

namespace {

// A headless engine with its own device and two empty scenes, already in Menu. Each test, or each
// table row, builds its own, so nothing carries over. The device belongs to the engine's services;
// the pointer here only borrows it and is good for as long as the engine lives.
struct AdWorld {
    AdWorld() {
        kv::log::setConsoleEnabled(false);
        device = &engine.services().provide(std::make_unique<kv::Device>());
        engine.registerScene("Menu", [](kv::Scene&) {});
        engine.registerScene("Game", [](kv::Scene&) {});
        engine.loadSceneNow("Menu");
    }
    // The ad manager lives across scene loads, as the launch scene makes it.
    FakeAdService& persistentService() {
        // The holder is marked to outlive scene loads before any frame runs. The one frame then
        // run means that a test meets the service after its first tick.
        kv::GameObject* holder = engine.createObject("AdService");
        auto* service = holder->addComponent<FakeAdService>();
        engine.dontDestroyOnLoad(holder);
        engine.runFrame(1.0 / 60.0);
        return *service;
    }
    kv::Engine engine{kv::EngineConfig{.headless = true}};
    kv::Device* device = nullptr;
};

TEST(AdCallGuard, CallsReachTheServiceOnlyWhenItLivesAndTheNetworkIsUp) {
    // The three conditions of one row and whether a guarded call must then get through.
    struct Case {
        const char* name;
        bool present;
        bool destroyed;
        kv::NetworkReachability network;
        bool called;
    };
    const Case cases[] = {
        {"absent", false, false, kv::NetworkReachability::ReachableViaLocalAreaNetwork, false},
        {"destroyed", true, true, kv::NetworkReachability::ReachableViaLocalAreaNetwork, false},
        {"network off", true, false, kv::NetworkReachability::NotReachable, false},
        {"mobile data", true, false, kv::NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {"local network", true, false, kv::NetworkReachability::ReachableViaLocalAreaNetwork, true},
    };
    // A fresh world for each row keeps the call counter at zero and the network state to that row
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdWorld world;
        world.device->setReachability(c.network);
        FakeAdService* service = c.present ? &world.persistentService() : nullptr;
        // Looked up once, as callers do when they are created.
        const kv::Ref<MediationHandler> found = ads::findAdService(world.engine);
        EXPECT_EQ(static_cast<bool>(found), c.present);
        if (c.destroyed) {
            // The destroy only takes effect with a frame, so between this line and runFrame the
            // object is still there. The guard must already answer null in that gap.
            world.engine.destroy(&service->gameObject());
            EXPECT_EQ(ads::guardedService(world.engine, found), nullptr)
                << "a destroy pending already counts";
            world.engine.runFrame(1.0 / 60.0);
        }
        // The intended calling pattern: ask the guard each time and call only through what it
        // returns. In the "network off" row the service is alive, yet the guard gives null and the
        // counter stays at 0.
        if (MediationHandler* ads = ads::guardedService(world.engine, found)) ads->LoadInterstitial();
        EXPECT_EQ(ads::guardedService(world.engine, found) != nullptr, c.called);
        // After a destroy the raw pointer no longer refers to a live object, so the counter may
        // only be read in rows that kept the service.
        if (service && !c.destroyed) {
            EXPECT_EQ(service->calls.loadInterstitial, c.called ? 1 : 0);
        }
        // Presence alone ignores the network.
        EXPECT_EQ(ads::liveService(found) != nullptr, c.present && !c.destroyed);
    }
}

// The service is made while Menu is loaded and looked up again from Game; the same object must
// come back, not merely one of the same type.
TEST(AdCallGuard, TheServiceIsFoundFromEverySceneItOutlives) {
    AdWorld world;
    FakeAdService& service = world.persistentService();
    world.engine.loadSceneNow("Game");
    EXPECT_EQ(ads::findAdService(world.engine).get(), &service);
    // A copy made inactive is not a service to call.
    service.gameObject().setActive(false);
    EXPECT_FALSE(ads::findAdService(world.engine));
}

// Posts two steps from a second thread and checks that they wait for a frame, then run in posting
// order on the thread that runs the engine.
TEST(AdMainLoop, SdkCallbacksRunAtTheNextFrameTickOnTheMainThread) {
    AdWorld world;
    FakeAdService& service = world.persistentService();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::thread::id ranOn{};
    std::thread sdk([&] {
        service.queueToNextFrame([&] {
            order.push_back(1);
            ranOn = std::this_thread::get_id();
        });
        service.queueToNextFrame([&] { order.push_back(2); });
    });
    // Joining first makes the checks below certain: both posts are complete, so the count is
    // exactly 2, and no other thread can touch the captured locals any more.
    sdk.join();
    EXPECT_TRUE(order.empty()) << "nothing runs on the SDK's thread";
    EXPECT_EQ(service.queuedSteps(), 2u);
    world.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(service.queuedSteps(), 0u);
}

// A step queued through the service dies with it, while a step posted straight to the engine's
// queue still runs.
TEST(AdMainLoop, CallbacksForAServiceThatIsGoneAreDropped) {
    AdWorld world;
    FakeAdService& service = world.persistentService();
    // Taken while the service is alive, because it cannot be asked for its queue once it is
    // destroyed.
    std::shared_ptr<kv::MainLoopQueue> queue = service.mainLoop();
    bool ran = false;
    service.queueToNextFrame([&] { ran = true; });
    world.engine.destroy(&service.gameObject());
    // Two frames give both the pending destroy and the queued step time to come round; the step
    // must not have run after either.
    world.engine.runFrame(1.0 / 60.0);
    world.engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(ran);
    // The SDK still holds the engine's queue and may post into it without harm.
    queue->post([&] { ran = true; });
    world.engine.runFrame(1.0 / 60.0);
    EXPECT_TRUE(ran) << "the queue itself is the engine's, not the service's";
}

// Guards against status fields or the queue becoming shared between engines: a change made through
// the first service must not show in the second.
TEST(AdStatuses, TwoEnginesInOneProcessKeepTheirOwn) {
    AdWorld first;
    AdWorld second;
    FakeAdService& a = first.persistentService();
    FakeAdService& b = second.persistentService();
    a.rAdStatus = AdLoadingStatus::Loaded;
    a.adsStatus = AdType::Ads;
    EXPECT_EQ(b.rAdStatus.load(), AdLoadingStatus::NotLoaded);
    EXPECT_EQ(b.adsStatus.load(), AdType::NoAds);
    // Each engine drains only its own queue.
    int ranA = 0, ranB = 0;
    a.queueToNextFrame([&] { ++ranA; });
    b.queueToNextFrame([&] { ++ranB; });
    // Only the second engine ticks here, so ranA must stay 0 until the first engine has a frame of
    // its own.
    second.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(ranA, 0);
    EXPECT_EQ(ranB, 1);
    first.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(ranA, 1);
}

TEST(AdLog, LinesStartWithTheAdPrefixAndJoinTheSdkText) {
    kv::log::Capture log;
    ads::zbLog("Admob:rad:ShowCall");
    ads::zbLog("Admob:smallBanner:NoInventory :: ", "No fill.");
    ads::zbLog("Admob:iad:Loaded", "");
    Logging::Log("plain");
    Logging::Log(42);
    // An enumeration value is written as its number, so NoInventory appears as "3" in the expected
    // lines. Reordering AdLoadingStatus would change this.
    Logging::Log(AdLoadingStatus::NoInventory);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ZB >> Admob:rad:ShowCall",
                                                     "ZB >> Admob:smallBanner:NoInventory :: No fill.",
                                                     "ZB >> Admob:iad:Loaded", "plain", "42", "3"}));
    for (const kv::log::Line& line : log.lines()) EXPECT_EQ(line.level, kv::log::Level::Info);
}

TEST(AdLog, OnlyTheOfflineInterstitialEventWritesALine) {
    kv::log::Capture log;
    // Sends every event but one, and then a value just past the last, so a single stray line from
    // any of them fails the test.
    for (int i = 0; i < kAdmobGAEventCount; ++i) {
        const auto event = static_cast<AdmobGAEvents>(i);
        if (event != AdmobGAEvents::InterstialOffline) AdmobGA_Helper::GA_Log(event);
    }
    AdmobGA_Helper::GA_Log(static_cast<AdmobGAEvents>(kAdmobGAEventCount));  // outside the enumeration
    EXPECT_TRUE(log.texts().empty());
    AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstialOffline);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"ZB >> Admob_iad_ShowCall_Offline"}));
}

TEST(AdLog, AnalyticsNamesFollowTheBuildRule) {
    // The shape of a tiered name: format, stage, one of H, M or L, then the ending. The match
    // covers the whole name, so extra text at either end fails.
    const std::regex tiered(
        "Admob_(iAd|vAd|rAd|SB|AB|SMB|MB)_(Request|Loaded|ShowCall|WillDisplay|Displayed|NoInventory|Closed|"
        "Started|"
        "Reward)_[HML]_(Ecpm|ECPM)");
    const std::set<std::string> untiered = {"Admob_iAd_Clicked",          "Admob_vAd_Clicked",
                                            "Admob_rAd_Clicked",          "Admob_rAd_RewardFailedToShow",
                                            "Admob_Initializing",         "Admob_Initialized",
                                            "Admob_Adapters_Initialized", "Admob_Adapters_NotInitialized"};
    std::set<std::string> names;
    for (int i = 0; i < kAdmobGAEventCount; ++i) {
        const std::string name(AdmobGA_Helper::analyticsName(static_cast<AdmobGAEvents>(i)));
        // Events with an empty analytics name are skipped, and so are not part of the count of 134
        // below.
        if (name.empty()) continue;
        EXPECT_TRUE(std::regex_match(name, tiered) || untiered.count(name)) << name;
        // insert reports false in second when the name is already in the set, which is how two
        // events sharing one name are caught.
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
        // Only the video "loaded" names end in _ECPM.
        EXPECT_EQ(name.ends_with("_ECPM"), name.starts_with("Admob_vAd_Loaded_")) << name;
    }
    // Adding or removing an analytics name changes this total, so the number must be updated along
    // with the table.
    EXPECT_EQ(names.size(), 134u);
    for (const char* expected :
         {"Admob_rAd_Loaded_H_Ecpm", "Admob_rAd_Reward_M_Ecpm", "Admob_MB_NoInventory_L_Ecpm",
          "Admob_iAd_NoInventory_L_Ecpm", "Admob_vAd_Loaded_M_ECPM"})
        EXPECT_TRUE(names.count(expected)) << expected;
    // These fit the pattern above but must not exist: the tiers are not filled in for every format
    // and stage, so the names cannot be generated from all the combinations.
    for (const char* absent :
         {"Admob_rAd_Loaded_M_Ecpm", "Admob_rAd_Reward_L_Ecpm", "Admob_SB_Closed_H_Ecpm"})
        EXPECT_FALSE(names.count(absent)) << absent;
    EXPECT_EQ(AdmobGA_Helper::analyticsName(AdmobGAEvents::InterstitialAdNoInventorylow),
              "Admob_iAd_NoInventory_L_Ecpm");
    // eventName returns the enumerator's exact spelling, odd capitals included, so renaming an
    // enumerator changes this text.
    EXPECT_EQ(AdmobGA_Helper::eventName(AdmobGAEvents::RewardOFline), "RewardOFline");
    // Pins the numeric position: an event inserted anywhere before this one would shift it from
    // 164.
    EXPECT_EQ(static_cast<int>(AdmobGAEvents::RewardOFline), 164);
}

}  // namespace
