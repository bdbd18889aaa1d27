// The launch scene in the real set-up: the privacy notice waits for the player, the splash hands
// over eleven seconds later, the app-open advert's two seconds count scaled time, and neither a
// missing ad manager nor a failing consent service stops the hand-over.
#include <gtest/gtest.h>

#include "ads/AdmobAdsManager.h"
#include "app/support/game_session.h"
#include "platform/consent/consent_service.h"
#include "platform/device/device.h"
#include "platform/log/log.h"

namespace {

using app_test::Game;
using kv::consent::ConsentService;

// The log line that stands for an app-open advert being offered. The tests count it in a log
// capture, so the capture has to be set up before the scene runs.
constexpr char kAppOpenShown[] = "ZB >> Admob: AppOpen Ad:ShowCall";

// Starts with no stored accept. Twenty seconds is well past the eleven of the splash, so a clock
// started at load instead of at the accept would already have reached the menu.
TEST(LaunchScene, TheNoticeWaitsForTheAcceptAndTheHandOverStartsThen) {
    Game g;
    g.load("Launch");
    g.seconds(20.0f);
    EXPECT_EQ(g.scene(), "Launch") << "nothing moves on before the player accepts";
    EXPECT_TRUE(Game::shown(g.object("privacyPolicySplash")));
    EXPECT_FALSE(Game::shown(g.object("UserSplash")));
    // The consent form stands over the notice until it is answered.
    EXPECT_FALSE(g.tap("AcceptButton"));
    ASSERT_TRUE(g.tap("DoNotConsentButton"));
    g.frames(30);
    ASSERT_TRUE(g.tap("AcceptButton"));
    EXPECT_EQ(g.prefs().getInt("ConsentAd", 0), 1);
    EXPECT_TRUE(Game::shown(g.object("UserSplash")));
    // Counted from the accept: 10.8 s is just short of the eleven and 11.1 s just past them, which
    // pins the delay from both sides.
    g.seconds(10.8f);
    EXPECT_EQ(g.scene(), "Launch");
    g.seconds(0.3f);
    EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(LaunchScene, ThePrivacyLinkOpensThePolicyThroughTheDevice) {
    Game g;
    g.load("Launch");
    g.seconds(3.0f);
    ASSERT_TRUE(g.tap("ConsentButton"));
    g.frames(30);
    ASSERT_TRUE(g.tap("PrivacyButton"));
    const auto& opened = kv::Device::of(g.engine).openedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], menu_scenes::kPrivacyPolicyUrl);
    EXPECT_EQ(g.scene(), "Launch");
    EXPECT_TRUE(Game::shown(g.object("privacyPolicySplash"))) << "reading the policy accepts nothing";
}

TEST(LaunchScene, TheTwoSecondsAfterTheAppOpenAdvertCountScaledTime) {
    kv::log::Capture capture;
    Game g;
    g.prefs().setInt("ConsentAd", 1);
    g.load("Launch");
    EXPECT_TRUE(Game::shown(g.object("UserSplash"))) << "an earlier accept shows the splash at once";
    EXPECT_FALSE(Game::shown(g.object("privacyPolicySplash")));
    g.seconds(9.1f);
    ASSERT_EQ(capture.count(kAppOpenShown), 1) << "the advert loaded within the nine seconds is offered";
    // At 9.1 s about 0.1 s of the last two has gone. Five frozen seconds must add nothing, and the
    // 2.0 s after the scale returns then bring the scaled total to 11.1 s.
    g.engine.time().setTimeScale(0.0f);
    g.seconds(5.0f);
    EXPECT_EQ(g.scene(), "Launch") << "a frozen game holds the last two seconds";
    g.engine.time().setTimeScale(1.0f);
    g.seconds(2.0f);
    EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(LaunchScene, TheHandOverHappensWithoutAnAdManagerAndWhenTheConsentServiceFails) {
    struct Case {
        const char* name;
        bool removeManager;
        bool failConsent;
    };
    const Case cases[] = {{"no ad manager alive", true, false}, {"consent update fails", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::log::Capture capture;
        Game g;
        g.prefs().setInt("ConsentAd", 1);
        if (c.failConsent)
            ConsentService::of(g.engine)->failNext(ConsentService::Operation::Update, "no answer");
        g.load("Launch");
        // The manager can be removed after the load because the advert is offered about nine
        // seconds later. The assert keeps this case from passing with nothing to destroy.
        if (c.removeManager) {
            ASSERT_TRUE(AdmobAdsManager::Instance.get());
            g.engine.destroy(&AdmobAdsManager::Instance.get()->gameObject());
        }
        g.seconds(10.9f);
        EXPECT_EQ(g.scene(), "Launch");
        g.seconds(0.2f);
        EXPECT_EQ(g.scene(), "MainMenu");
        EXPECT_EQ(capture.count(kAppOpenShown), c.removeManager ? 0 : 1);
        int errors = 0;
        for (const kv::log::Line& line : capture.lines())
            if (line.level == kv::log::Level::Error && line.text == "no answer") ++errors;
        // The text given to failNext must reach the log as one error. This shows that the failure
        // really took place and that the hand-over did not depend on the update succeeding.
        EXPECT_EQ(errors, c.failConsent ? 1 : 0);
    }
}

}  // namespace
