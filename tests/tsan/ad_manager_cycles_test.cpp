// Built only for the ThreadSanitizer build (tools/tsan.sh): the ad manager over the local network
// through a few hundred load and show cycles with random latencies, the network's worker calling
// back while the main loop runs. Clean means no race report and every cycle accounted for.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ads/AdmobAdsManager.h"
#include "platform/adnetwork/ad_network.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"

namespace {

TEST(AdManagerUnderThreads, HundredsOfLoadAndShowCyclesWithRandomLatencies) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine{kv::EngineConfig{.headless = true}};
    auto& device = engine.services().provide(std::make_unique<kv::Device>());
    device.setSystemMemoryMb(4096);
    device.setReachability(kv::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto& network = kv::adnet::AdNetwork::install(engine, {.seed = 11, .watchToEnd = true});
    std::mt19937 random(11);
    std::uniform_real_distribution<double> small(0.01, 0.3);
    auto shuffleTimings = [&] {
        kv::adnet::AdTimings t;
        t.initMin = t.initMax = small(random);
        t.loadMin = small(random);
        t.loadMax = t.loadMin + small(random);
        t.opened = small(random) * 0.1;
        t.impression = small(random);
        t.interstitialLength = t.appOpenLength = 0.5 + small(random);
        t.rewardedCountdown = 0.5 + small(random);
        t.closeAfterReward = small(random);
        network.setTimings(t);
    };
    shuffleTimings();
    engine.registerScene("Launch", [](kv::Scene&) {});
    engine.loadSceneNow("Launch");
    engine.beginBuild();
    auto* manager = engine.createObject("AdmobAdsManager")->addComponent<AdmobAdsManager>();
    manager->TestAdmob_ID = {"app", "banner", "medium", "inter", "rewarded", "app-open"};
    engine.endBuild();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
    };
    frames(60);
    ASSERT_TRUE(manager->isAdmobInitialized);

    int rewards = 0, rewardedShows = 0, interstitialShows = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        shuffleTimings();
        manager->LoadInterstitial();
        manager->LoadRewardedVideo();
        manager->ShowSmallBanner(AdPosition::Top);
        manager->ShowMediumBanner(AdPosition::BottomLeft);
        frames(1 + static_cast<int>(random() % 30));
        // An app-open advert asked for by the foreground step may be up: it finishes first.
        for (int guard = 0; network.presenting() && guard < 600; ++guard) frames(1);
        if (cycle % 2 == 0 && manager->IsInterstitialAdReady()) {
            manager->ShowInterstitial();
            ++interstitialShows;
        } else if (manager->IsRewardedAdReady()) {
            manager->ShowRewardedVideo([&] { ++rewards; });
            ++rewardedShows;
        }
        manager->HideMediumBannerEvent();
        if (cycle % 7 == 0) manager->OnAppStateChanged(AppState::Foreground);
        // Until the advert is closed, however long its random length.
        for (int guard = 0; network.presenting() && guard < 600; ++guard) frames(1);
        ASSERT_EQ(network.presenting(), nullptr);
    }
    frames(120);
    EXPECT_GT(interstitialShows, 50);
    EXPECT_GT(rewardedShows, 50);
    EXPECT_EQ(rewards, rewardedShows) << "every rewarded show watched to its end pays once";
    const nlohmann::json summary = manager->summary();
    EXPECT_EQ(summary["rewarded"]["rewards"], rewards);
    EXPECT_EQ(summary["interstitial"]["shows"], interstitialShows);
}

}  // namespace
