// The launch scene in the real set-up: the privacy notice waits for the player, the splash hands
// over eleven seconds later, the app-open advert's two seconds count scaled time, and neither a
// missing ad manager nor a failing consent service stops the hand-over.
#include <gtest/gtest.h>

#include "ads/AdmobAdsManager.h"
#include "ads/PrivacyOptions.h"
#include "app/support/game_session.h"
#include "platform/consent/consent_service.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"

namespace {

using app_test::Game;
using kv::consent::ConsentService;

// The tests below count this line in the captured log to learn whether the splash offered the
// app-open advert, so the text has to match what the ad manager logs.
constexpr char kAppOpenShown[] = "ZB >> Admob: AppOpen Ad:ShowCall";

TEST(LaunchScene, TheNoticeWaitsForTheAcceptAndTheHandOverStartsThen) {
    Game g;
    g.load("Launch");
    // Twenty seconds is well past the eleven of the hand-over, so a countdown that started at load
    // instead of at the accept would already have left the scene.
    g.seconds(20.0f);
    EXPECT_EQ(g.scene(), "Launch") << "nothing moves on before the player accepts";
    EXPECT_TRUE(Game::shown(g.object("privacyPolicySplash")));
    EXPECT_FALSE(Game::shown(g.object("UserSplash")));
    // The consent form stands over the notice until it is answered.
    EXPECT_FALSE(g.tap("AcceptButton"));
    // Refusing consent serves as well as giving it: the accept button needs the form answered, not
    // a particular answer.
    ASSERT_TRUE(g.tap("DoNotConsentButton"));
    g.frames(30);
    ASSERT_TRUE(g.tap("AcceptButton"));
    EXPECT_EQ(g.prefs().getInt("ConsentAd", 0), 1);
    EXPECT_TRUE(Game::shown(g.object("UserSplash")));
    // Counted from the accept, 10.8 s and then 0.3 s more bracket the eleven seconds: still on the
    // splash at 10.8, in the menu by 11.1.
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
    // The stored accept has to be there before the scene loads, since the scene picks between
    // notice and splash from it.
    g.prefs().setInt("ConsentAd", 1);
    g.load("Launch");
    EXPECT_TRUE(Game::shown(g.object("UserSplash"))) << "an earlier accept shows the splash at once";
    EXPECT_FALSE(Game::shown(g.object("privacyPolicySplash")));
    // Just past the nine-second wait, so about 0.1 s of the last two seconds has run when the
    // clock is frozen.
    g.seconds(9.1f);
    ASSERT_EQ(capture.count(kAppOpenShown), 1) << "the advert loaded within the nine seconds is offered";
    g.engine.time().setTimeScale(0.0f);
    g.seconds(5.0f);
    EXPECT_EQ(g.scene(), "Launch") << "a frozen game holds the last two seconds";
    g.engine.time().setTimeScale(1.0f);
    // The frozen five seconds added nothing: 0.1 s before them and 2.0 s now make 2.1, just over
    // the two required.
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
        // Armed before the load so that the update requested during the launch is the one that
        // fails.
        if (c.failConsent)
            ConsentService::of(g.engine)->failNext(ConsentService::Operation::Update, "no answer");
        g.load("Launch");
        // The manager is alive only once the scene has loaded, so it is destroyed here, long
        // before the splash would turn to it for the advert at nine seconds.
        if (c.removeManager) {
            ASSERT_TRUE(AdmobAdsManager::Instance.get());
            g.engine.destroy(&AdmobAdsManager::Instance.get()->gameObject());
        }
        g.seconds(10.9f);
        EXPECT_EQ(g.scene(), "Launch");
        g.seconds(0.2f);
        EXPECT_EQ(g.scene(), "MainMenu");
        // A failed consent update does not hold back the advert; only the missing manager does.
        EXPECT_EQ(capture.count(kAppOpenShown), c.removeManager ? 0 : 1);
        // The failure must reach the log as an error exactly once, and a run without one must not
        // log it at all.
        int errors = 0;
        for (const kv::log::Line& line : capture.lines())
            if (line.level == kv::log::Level::Error && line.text == "no answer") ++errors;
        EXPECT_EQ(errors, c.failConsent ? 1 : 0);
    }
}

// The settings' Privacy row asks again, whatever the first answer was, and the new answer is kept
// where the first one is; a failed update says so and leaves the first answer standing.
TEST(PrivacyRow, TheConsentFormCanBeAnsweredAgainFromTheMenusSettings) {
    struct Case {
        const char* name;
        const char* first;
        const char* again;  // the form's button pressed the second time; none when it fails
        bool failUpdate;
        bool personalised;
        std::string_view said;
    };
    // In the last two rows no new answer is given, so the expected value is the first one: consent
    // stays true after a close, refusal stays false after a failed update.
    const Case cases[] = {
        {"consent, then none", "ConsentButton", "DoNotConsentButton", false, false, PrivacyOptions::kSaved},
        {"none, then consent", "DoNotConsentButton", "ConsentButton", false, true, PrivacyOptions::kSaved},
        {"closed without an answer", "ConsentButton", "Close", false, true, ""},
        {"the update fails", "DoNotConsentButton", nullptr, true, false, PrivacyOptions::kTryLater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        // This is the accept of the notice, kept apart from the consent form's answer, so the form
        // still appears at this launch.
        g.prefs().setInt("ConsentAd", 1);
        g.load("Launch");
        g.seconds(3.0f);
        ASSERT_TRUE(g.tap(c.first)) << "the first answer, at the first launch";
        g.seconds(11.0f);
        ASSERT_EQ(g.scene(), "MainMenu");
        g.seconds(3.0f);  // the app-open advert closes
        ConsentService& consent = *ConsentService::of(g.engine);
        ASSERT_FALSE(consent.formOverlay()) << "answered once, not asked again by itself";
        ASSERT_TRUE(g.tap("Settings", "Content"));
        // Armed only now, after the first answer went through, so the failure falls on the update
        // the Privacy row asks for.
        if (c.failUpdate) consent.failNext(ConsentService::Operation::Update, "no answer");
        ASSERT_TRUE(g.tap("Privacy Choices"));
        g.seconds(2.0f);
        if (c.again) {
            ASSERT_TRUE(consent.formOverlay()) << "the form again, over the settings";
            // Closing is done through the service rather than by a tap, and must leave the first
            // answer in force.
            if (std::string_view(c.again) == "Close")
                consent.closeForm();
            else
                ASSERT_TRUE(g.tap(c.again));
            g.seconds(0.5f);
        }
        EXPECT_FALSE(consent.formOverlay());
        ASSERT_TRUE(consent.record().decision());
        EXPECT_EQ(consent.record().decision()->personalised, c.personalised);
        // Kept as the first answer is: the service's own file, read afresh.
        kv::consent::ConsentRecord fromFile(consent.record().path());
        ASSERT_TRUE(fromFile.decision());
        EXPECT_EQ(fromFile.decision()->personalised, c.personalised);
        // The status line stays empty when the form was closed unanswered; it speaks only of a
        // saved answer or a failed update.
        const kv::Text* said = g.object("Privacy status")->getComponent<kv::Text>();
        EXPECT_EQ(said->text(), c.said);
        EXPECT_TRUE(Game::shown(g.object("SettingsPanel"))) << "the settings stay open beneath";
    }
}

}  // namespace
