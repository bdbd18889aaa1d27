// How many full-screen adverts a new player meets: 25 scripted minutes from the first launch, on
// the input path (8 runs, 10 parking levels, 3 returns to the hub), read from the summary's ad
// counts. The rewarded adverts a player asks for are not part of it; this player asks for none.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/support/game_session.h"
#include "autopilot/Autopilot.h"
#include "autopilot/ParkingPilot.h"
#include "platform/adnetwork/ad_network.h"
#include "platform/log/log.h"
#include "runflow/run_hud.h"
#include "scenes/scene_registry.h"

namespace {

using app_test::Game;

constexpr int kFramesPerMinute = 60 * 60;

struct Journey {
    Game& g;
    nlohmann::json ads() {
        nlohmann::json summary;
        scenes::fillSummary(g.engine, summary);
        return summary["ads"];
    }
    int interstitials() { return ads()["interstitial"]["shows"].get<int>(); }
    // Frames until `done` holds; false when it never did within `seconds`.
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            g.frames(1);
        }
        return done();
    }
    bool reach(const char* scene, float seconds = 30.0f) {
        return until([&] { return g.scene() == scene; }, seconds);
    }
    // A player taps once no advert covers the screen (headless, the network closes each advert
    // at its end).
    bool tapWhenShown(const char* name, const char* parent = "", float seconds = 30.0f) {
        kv::adnet::AdNetwork* network = kv::adnet::AdNetwork::of(g.engine);
        return until([&] { return !network->presenting() && g.tap(name, parent); }, seconds);
    }
    std::string state() { return runflow::runState(g.engine); }
    // One run to its game over: the pilot steers a while, then lets the street come at it; the
    // revive offer is declined.
    void run(const char* leaveBy) {
        ASSERT_TRUE(until([&] { return state() == "revive"; }, 600.0f)) << state();
        ASSERT_TRUE(tapWhenShown("NoThanks", "RevivePanel"));
        ASSERT_TRUE(until([&] { return state() == "gameover"; }, 20.0f));
        g.seconds(2.0f);
        ASSERT_TRUE(tapWhenShown(leaveBy, "GameOverPanel"));
    }
};

TEST(AdPacing, ANewPlayersFirstTwentyFiveMinutes) {
    kv::log::setConsoleEnabled(false);
    Game g;
    g.engine.resources().setDataDir(KESTROVA_SOURCE_DATA);  // the shipped levels, as the binary finds them
    Journey j{g};
    kv::GameObject* pilots = g.engine.persistentScene().createObject("Pilots");
    pilots->addComponent<Autopilot>()->attentionSeconds = 100.0f;
    pilots->addComponent<ParkingPilot>()->levelsPerVisit = 10;

    g.load("Launch");
    ASSERT_TRUE(j.tapWhenShown("ConsentButton"));
    ASSERT_TRUE(j.tapWhenShown("AcceptButton"));
    ASSERT_TRUE(j.reach("MainMenu"));
    g.seconds(3.0f);  // the app-open advert over the splash closes
    ASSERT_TRUE(j.tapWhenShown("Play"));
    ASSERT_TRUE(j.reach("ModeSelection"));
    ASSERT_TRUE(j.tapWhenShown("Runner"));
    ASSERT_TRUE(j.reach("SelectionScene"));
    ASSERT_TRUE(j.tapWhenShown("Start"));
    ASSERT_TRUE(j.reach("Game"));
    EXPECT_EQ(j.ads()["app_open"]["shows"], 1) << "the app-open advert stays";
    EXPECT_EQ(j.interstitials(), 0) << "nothing full-screen between the first launch and the first run";

    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        j.run(i < 4 ? "Replay" : "Home");
    }
    ASSERT_TRUE(j.reach("ModeSelection"));
    ASSERT_TRUE(j.tapWhenShown("Parking"));
    ASSERT_TRUE(j.reach("QV_ParkingJam"));
    ASSERT_TRUE(j.reach("ModeSelection", 900.0f)) << "ten levels, then Home";
    for (int level = 1; level <= 10; ++level)
        EXPECT_GT(g.prefs().getInt("ParkingStars " + std::to_string(level), 0), 0)
            << "level " << level << " won";
    ASSERT_TRUE(j.tapWhenShown("Runner"));
    ASSERT_TRUE(j.reach("SelectionScene"));
    ASSERT_TRUE(j.tapWhenShown("Start"));
    ASSERT_TRUE(j.reach("Game"));
    for (int i = 5; i <= 8; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        j.run(i < 8 ? "Replay" : "Home");
    }
    ASSERT_TRUE(j.reach("ModeSelection"));
    const uint64_t played = g.engine.time().frameCount();
    ASSERT_LE(played, static_cast<uint64_t>(25 * kFramesPerMinute)) << "the journey fits in 25 minutes";
    g.frames(static_cast<int>(25 * kFramesPerMinute - played));

    int runs = 0, hubs = 0;
    for (const std::string& name : g.entered()) {
        runs += name == "Game" ? 1 : 0;
        hubs += name == "ModeSelection" ? 1 : 0;
    }
    EXPECT_EQ(runs, 8);
    EXPECT_EQ(hubs, 4) << "the first visit and three returns";
    const nlohmann::json ads = j.ads();
    std::cout << "25 minutes (" << played / 60 << " s of them scripted play), ad counts: " << ads.dump()
              << "\n";
    EXPECT_LE(ads["interstitial"]["shows"].get<int>(), 4) << ads;
    EXPECT_EQ(ads["rewarded"]["shows"], 0);
}

}  // namespace
