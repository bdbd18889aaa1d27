// Rewarded offers in the run, against a local ad service: coins paid once per reward and never
// without one, the confirm panel's countdown and flow, the video revive of a fallen runner, and the
// Home return that asks for a video after many returns.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>

#include "ads/support/fake_ad_service.h"
#include "menus/ConfirmPanel.h"
#include "menus/RewardedVideoAdz.h"
#include "pickups/BonusManager.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/Strings.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/support/offer_scene.h"

namespace {

// Plays the rewarded offers through a scene with a fake ad service and checks the wallet, the
// first aids and the panels afterwards. A test sets the stored values and whether an advert is
// loaded, opens an offer, has the service report a reward, and then runs a frame, because the
// payment is made on the main loop. Stored values are reached through these shared key names. The
// service's call counters add up, so tests that loop over cases and count calls per case clear
// them first. For a revive the order matters further: the reward must be followed by the advert's
// close before the runner gets up.
const Strings keys;

// Googletest builds a new fixture for each test, so no scene, wallet or call count carries over
// from one test to the next. Within a test, the loops have to reset what they count or call
// `w.load()` themselves.
class Rewarded : public ::testing::Test {
  protected:
    // The ten frames put every test body into a scene that is already running. A later `w.load()`
    // inside a test does not repeat them.
    void SetUp() override {
        w.load();
        w.frames(10);
    }
    // The pointer is looked up at each call, so after a reload the offers of the current scene are
    // used. It must not be called once another scene has replaced the run.
    RewardedVideoAdz& offers() { return *w.offers.offers; }
    FakeAdService& ads() { return *w.ads; }
    // The SDK reports the reward from its own thread; it is paid at the next frame tick.
    void earn() {
        ads().sdkRewardFromOtherThread();
        w.frames(1);
    }
    OfferScene w{{.adService = true}};
};

// A Watch that finds nothing to show says so on screen and, when it can, asks for the next
// advert at once; a reward paid asks for the next one too.
TEST_F(Rewarded, DirectOfferPaysOnlyForARewardEarned) {
    // `shows` counts requests made to the service, not adverts seen: with nothing loaded it is
    // still 1. `paid` is what is added to the 500 coins, and `loads` counts requests for a next
    // advert.
    struct Case {
        const char* name;
        bool network;
        bool loaded;
        bool rewarded;
        int shows;
        int paid;
        int loads;
        bool notice;
    };
    // The first two cases report a reward although no advert was shown, and must still pay 0. Only
    // the last one has both a shown advert and a reward, and its single load follows from the
    // payment.
    const Case cases[] = {
        {"network off", false, true, true, 0, 0, 0, true},
        {"nothing loaded", true, false, true, 1, 0, 1, true},
        {"closed before the reward", true, true, false, 1, 0, 0, false},
        {"reward earned", true, true, true, 1, 2000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.prefs->setInt(keys.coin, 500);
        ads().calls = {};
        w.device->setReachability(c.network ? kv::NetworkReachability::ReachableViaLocalAreaNetwork
                                            : kv::NetworkReachability::NotReachable);
        ads().rewardedLoaded = c.loaded;
        offers().ShowRewarded();
        EXPECT_EQ(ads().calls.showRewarded, c.shows);
        // No frame has run since ShowRewarded, so the notice has to come up within that call.
        EXPECT_EQ(offers().noVideoNoticeShown(), c.notice);
        if (c.rewarded) earn();
        ads().sdkClosed();
        w.frames(2);
        EXPECT_EQ(w.coins(), 500 + c.paid);
        EXPECT_EQ(ads().calls.loadRewarded, c.loads);
        // A tenth of a second beyond the notice's own time leaves room for frame steps.
        w.seconds(RewardedVideoAdz::kNoticeSeconds + 0.1);
        EXPECT_FALSE(offers().noVideoNoticeShown()) << "the notice goes by itself";
    }
}

// Two adverts and three reports make 2 * 2000 = 4000 coins. The load count of 2 shows that the
// repeated report neither pays nor asks for another advert.
TEST_F(Rewarded, EachRewardPaysOnceEvenWhenReportedTwice) {
    w.prefs->setInt(keys.coin, 0);
    ads().rewardedLoaded = true;
    offers().ShowRewarded();
    earn();
    earn();  // a second report for the same advert
    EXPECT_EQ(w.coins(), 2000);
    ads().rewardedLoaded = true;
    offers().ShowRewarded();
    earn();
    EXPECT_EQ(w.coins(), 4000);
    EXPECT_EQ(ads().calls.loadRewarded, 2);
}

TEST_F(Rewarded, CoinRewardsNearTheTopOfTheWalletStopThereInsteadOfWrapping) {
    struct Case {
        int before;
        int after;
    };
    // The first wallet has room for exactly 2000 more, the second for a single coin, the third for
    // none. A plain addition would overflow int in the last two, so all three must end at INT_MAX.
    const Case cases[] = {{INT_MAX - 2000, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        w.prefs->setInt(keys.coin, c.before);
        ads().rewardedLoaded = true;
        offers().ShowRewarded();
        earn();
        EXPECT_EQ(w.coins(), c.after);
    }
}

TEST_F(Rewarded, RewardFromTheSdkThreadWaitsForTheMainLoop) {
    w.prefs->setInt(keys.coin, 0);
    ads().rewardedLoaded = true;
    offers().ShowRewarded();
    // Called directly and not through earn(), which would run a frame at once and hide the moment
    // between the report and the payment.
    ads().sdkRewardFromOtherThread();
    EXPECT_EQ(w.coins(), 0) << "not paid on the SDK's thread";
    w.frames(1);
    EXPECT_EQ(w.coins(), 2000);
    // The frames are run by the test's own thread, so that is the thread on which the reward must
    // have been handled.
    EXPECT_EQ(ads().rewardRanOn, std::this_thread::get_id());
}

TEST_F(Rewarded, ARewardEarnedAfterLeavingTheRunIsStillPaid) {
    w.prefs->setInt(keys.coin, 0);
    ads().rewardedLoaded = true;
    offers().ShowRewarded();
    w.engine.loadSceneNow("Empty");
    // The offers object of the run is gone before the reward arrives. The payment therefore cannot
    // depend on it, and offers() is not used from here on.
    ASSERT_EQ(RewardedVideoAdz::instance.get(), nullptr);
    earn();
    EXPECT_EQ(w.coins(), 2000);
    EXPECT_EQ(ads().calls.loadRewarded, 1) << "and the next advert is asked for, as in its scene";
}

TEST_F(Rewarded, ConfirmedOfferStartsItselfAndPaysByType) {
    struct Case {
        const char* type;
        int paid;
        const char* logged;
    };
    // Two types pay the same 2000 coins, so the logged text is what tells their paths apart. An
    // unknown type goes through the whole flow and pays nothing.
    const Case cases[] = {
        {"Coins", 2000, "GiveCoins"}, {"PlayerSelection", 2000, "PlayerSelection"}, {"Other", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        w.load();
        w.prefs->setInt(keys.coin, 0);
        ads().calls = {};
        offers().ShowRewardedCnfrm(c.type);
        ASSERT_TRUE(RunScene::shown(w.offers.confirm));
        // The counter falls from 8 to 0 within 4.1 seconds, so its steps are shorter than a second
        // and the number shown is not the seconds left.
        EXPECT_EQ(w.offers.countdown->timer->text(), "8");
        // Untouched, the panel presses its own button 4.2 seconds after it opened.
        w.seconds(4.1);
        EXPECT_TRUE(RunScene::shown(w.offers.confirm));
        EXPECT_EQ(w.offers.countdown->timer->text(), "0");
        w.seconds(0.2);
        EXPECT_FALSE(RunScene::shown(w.offers.confirm));
        EXPECT_TRUE(RunScene::shown(w.offers.loading));
        // The advert is asked for as soon as the button is pressed; the wait that follows gives it
        // time to come in.
        EXPECT_EQ(ads().calls.loadRewarded, 1);
        ads().rewardedLoaded = true;
        // The press came at 4.2 s and the test stands at about 4.3 s. Another 6.8 s makes about
        // 6.9 s since the press, just short of the 7 s wait, and the 0.2 s after that crosses it.
        w.seconds(6.8);
        EXPECT_EQ(ads().calls.showRewarded, 0);
        w.seconds(0.2);
        EXPECT_EQ(ads().calls.showRewarded, 1);
        EXPECT_FALSE(RunScene::shown(w.offers.loading));
        EXPECT_EQ(w.coins(), 0) << "nothing before the reward";
        // Capturing starts just before the reward, so text logged while the offer opened cannot
        // satisfy the check below.
        kv::log::Capture log;
        earn();
        EXPECT_EQ(w.coins(), c.paid);
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

// The advert asked for on Watch has not come in by the show 7 s later: the player is told, and
// the next one is asked for (the one still loading is not asked for twice by the service).
TEST_F(Rewarded, AConfirmedOfferWithNothingToShowSaysSoAndAsksAgain) {
    const char* types[] = {"Coins", "Revive"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        w.load();
        ads().calls = {};
        offers().ShowRewardedCnfrm(type);
        ASSERT_TRUE(w.tap(w.offers.watch));
        EXPECT_EQ(ads().calls.loadRewarded, 1);
        // The loaded flag is not set anywhere in this test, so the show finds nothing. Stopping
        // just after 7 s catches the notice while it is still up.
        w.seconds(7.05);
        EXPECT_EQ(ads().calls.showRewarded, 1);
        EXPECT_TRUE(offers().noVideoNoticeShown());
        EXPECT_TRUE(RunScene::shown(w.offers.noVideoNotice));
        EXPECT_EQ(ads().calls.loadRewarded, 2);
        EXPECT_FALSE(RunScene::shown(w.offers.loading));
    }
}

TEST_F(Rewarded, OneConfirmPressLoadsOnceHoweverManyOffersOpened) {
    for (int i = 0; i < 3; ++i) offers().ShowRewardedCnfrm("Coins");
    // Adding a listener at each opening would leave three here, and a single press would then ask
    // for three adverts.
    EXPECT_EQ(w.offers.watch->onClick.listenerCount(), 1u);
    ASSERT_TRUE(w.tap(w.offers.watch));
    EXPECT_EQ(ads().calls.loadRewarded, 1);
}

TEST_F(Rewarded, OfflineConfirmLeavesOnlyTheLoadingIndicatorWhichCanBeLeft) {
    w.device->setReachability(kv::NetworkReachability::NotReachable);
    offers().ShowRewardedCnfrm("Coins");
    ASSERT_TRUE(w.tap(w.offers.watch));
    EXPECT_TRUE(RunScene::shown(w.offers.loading));
    // Offline, the press must not schedule the delayed show; with no call waiting to end the
    // loading indicator, the player's way out is the cancel button.
    EXPECT_FALSE(offers().isInvoking("ShowRewardedVideo"));
    EXPECT_EQ(ads().calls.total(), 0);
    ASSERT_TRUE(w.tap(w.offers.cancel));
    EXPECT_FALSE(RunScene::shown(w.offers.loading));
}

// The countdown follows scaled time, so at scale 0 ten seconds of frames do not move it from 8.
// Taps still work, which lets the player close the panel while the game is frozen.
TEST_F(Rewarded, CountdownStandsStillWhileTimeIsFrozen) {
    offers().ShowRewardedCnfrm("Coins");
    w.engine.time().setTimeScale(0.0f);
    w.seconds(10.0);
    EXPECT_TRUE(RunScene::shown(w.offers.confirm));
    EXPECT_EQ(w.offers.countdown->timer->text(), "8");
    ASSERT_TRUE(w.tap(w.offers.notNow));
    EXPECT_FALSE(RunScene::shown(w.offers.confirm));
    w.engine.time().setTimeScale(1.0f);
    // Six seconds is well past the 4.2 s after which an open panel presses itself, so a countdown
    // still alive behind the closed panel would show up as a load.
    w.seconds(6.0);
    EXPECT_EQ(ads().calls.loadRewarded, 0) << "a closed panel presses nothing";
}

// ---- the video revive ----------------------------------------------------------------------

class VideoRevive : public Rewarded {
  protected:
    // Hit, the offer, the video button, the confirm button, and the 7-second wait to the show.
    void downAndShowVideo() {
        w.hit();
        w.frames(1);
        // The offer with its video button comes up about a second after the fall, so tapping
        // earlier would find nothing to press.
        w.seconds(1.05);
        ASSERT_TRUE(w.tap(w.hud.reviveVideo));
        ASSERT_TRUE(w.tap(w.offers.watch));
        ads().rewardedLoaded = true;
        w.seconds(7.05);
        // The count must be exactly 1, so a test that calls this in a loop has to clear the
        // counters before each round.
        ASSERT_EQ(ads().calls.showRewarded, 1);
    }
};

TEST_F(VideoRevive, RewardRevivesThroughTheResumeCountdown) {
    struct Case {
        const char* name;
        int stored;
        int left;
    };
    // A video with the stock empty is itself the first aid: the run goes on, the stock stays 0.
    const Case cases[] = {{"with first aids", 4, 3}, {"the last first aid", 1, 0}, {"no first aid", 0, 0}};
    // One first aid is spent where there is one, 4 to 3 and 1 to 0, and an empty stock stays at 0
    // without going negative.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.load();
        ads().calls = {};
        w.prefs->setInt(keys.FirstAid, c.stored);
        downAndShowVideo();
        EXPECT_FALSE(w.runner->isAlive) << "nothing before the reward";
        earn();
        // The reward alone does not raise the runner; the revive comes with the frame after the
        // close.
        ads().sdkClosed();
        w.frames(1);
        EXPECT_TRUE(w.runner->isAlive);
        EXPECT_TRUE(w.bonus->isshield);
        EXPECT_EQ(w.firstAid(), c.left);
        EXPECT_FALSE(RunScene::shown(w.hud.ui->revivepanel));
        EXPECT_TRUE(RunScene::shown(w.hud.ui->countdownpanel));
        EXPECT_TRUE(w.runner->ispause);
        // The position is taken while the run is paused. The pause ends 2 s after the revive, so
        // at 2.1 s it is over, and 20 more frames must carry the runner forward.
        const float z = w.runner->transform().position().z;
        w.seconds(2.1);
        EXPECT_FALSE(w.runner->ispause);
        w.frames(20);
        EXPECT_GT(w.runner->transform().position().z, z);
    }
}

// The reward comes at the end of the video's countdown, while the advert is still up; the run
// must not start again beneath it, whether the player closes it at once or looks at it a while.
TEST_F(VideoRevive, TheReviveWaitsUnderTheAdvertUntilItCloses) {
    // Half a second is shorter than the 2 s resume countdown, and the others are longer. If the
    // countdown ran beneath the advert, it would be used up before the player saw it in the longer
    // cases.
    const double keptOpen[] = {0.5, 6.0, 20.0};
    for (double open : keptOpen) {
        SCOPED_TRACE(open);
        w.load();
        ads().calls = {};
        w.prefs->setInt(keys.FirstAid, 4);
        downAndShowVideo();
        earn();
        const float z = w.runner->transform().position().z;
        w.seconds(open);
        EXPECT_FALSE(w.runner->isAlive) << "nothing happens beneath the advert";
        EXPECT_EQ(w.firstAid(), 4);
        EXPECT_FALSE(w.hud.ui->startcounter);
        // An exact comparison is right here, since a runner that stands still keeps the very same
        // value.
        EXPECT_EQ(w.runner->transform().position().z, z);
        ads().sdkClosed();
        w.frames(1);
        EXPECT_TRUE(w.runner->isAlive);
        EXPECT_EQ(w.firstAid(), 3);
        EXPECT_TRUE(RunScene::shown(w.hud.ui->countdownpanel)) << "the whole countdown, seen";
        EXPECT_FALSE(RunScene::shown(w.hud.ui->revivepanel));
        w.seconds(1.9);
        EXPECT_TRUE(w.runner->ispause);
        w.seconds(0.2);
        EXPECT_FALSE(w.runner->ispause) << "running 2 s after the close";
        // The time since the close is now 1.9 + 0.2 + 4.7 = 6.8 s, and 7.1 s after the next step.
        // The shield thus lasts about 7 s from the revive, 2 of which pass in the countdown.
        w.seconds(4.7);
        EXPECT_TRUE(w.bonus->isshield) << "about 5 s of shield left to run with";
        w.seconds(0.3);
        EXPECT_FALSE(w.bonus->isshield);
    }
}

TEST_F(VideoRevive, NoRewardNoRevive) {
    w.prefs->setInt(keys.FirstAid, 4);
    downAndShowVideo();
    ads().sdkClosed();
    // Three seconds is longer than the resume countdown, so a revive wrongly started by the close
    // would have finished by now.
    w.seconds(3.0);
    EXPECT_FALSE(w.runner->isAlive);
    EXPECT_EQ(w.firstAid(), 4);
    EXPECT_TRUE(RunScene::shown(w.hud.ui->revivepanel)) << "the offer is still there to take or decline";
    EXPECT_FALSE(RunScene::shown(w.hud.ui->countdownpanel));
}

TEST_F(VideoRevive, ARewardAfterTheDeclineRanOutStillRevivesAndClearsTheGameOver) {
    w.prefs->setInt(keys.FirstAid, 4);
    w.hit();
    w.frames(1);
    w.seconds(1.05);
    // The player declines first, and 7.1 s later the game over panel is up. The reward then has to
    // undo an ended run, not just answer an open offer.
    w.hud.ui->NoThanks();
    w.seconds(7.1);
    ASSERT_TRUE(RunScene::shown(w.hud.ui->GameOverPanel));
    ads().rewardedLoaded = true;
    // The type is set by hand and the video shown directly, passing by the confirm panel and its 7
    // s wait. The type is what makes the reward a revive.
    offers().rewardType = "Revive";
    offers().ShowRewardedVideo();
    earn();
    ads().sdkClosed();
    w.frames(1);
    EXPECT_TRUE(w.runner->isAlive);
    EXPECT_FALSE(RunScene::shown(w.hud.ui->GameOverPanel));
}

TEST_F(VideoRevive, ARunnerAlreadyUpIsNotRevivedAgain) {
    w.prefs->setInt(keys.FirstAid, 4);
    offers().rewardType = "Revive";
    // Despite its name, this pays according to `rewardType`, here a revive. The runner has not
    // fallen, so no first aid may be spent and no countdown started.
    offers().GiveRewardedCoins();
    EXPECT_EQ(w.firstAid(), 4);
    EXPECT_FALSE(w.runner->ispause);
    EXPECT_FALSE(RunScene::shown(w.hud.ui->countdownpanel));
}

// This scene is built without its bonus part, so it cannot use the fixture, which always has the
// default one.
TEST(VideoReviveWithoutPowerUps, TheOfferComesBackInsteadOfACountdownOverAFallenRunner) {
    OfferScene w({.adService = true, .bonus = false});
    w.load();
    w.hit();
    w.frames(1);
    w.seconds(1.05);
    // The offer is hidden first, so finding it shown at the end proves that the failed revive
    // brought it back.
    w.hud.ui->revivepanel->setActive(false);
    w.offers.offers->rewardType = "Revive";
    w.offers.offers->GiveRewardedCoins();
    EXPECT_FALSE(w.runner->isAlive);
    EXPECT_TRUE(RunScene::shown(w.hud.ui->revivepanel));
    EXPECT_FALSE(w.hud.ui->startcounter);
}

TEST(RewardedInTheRun, HomeAfterManyReturnsAsksForTheVideoBeforeLeaving) {
    OfferScene w({.adService = true});
    w.load();
    // A fixed clock makes today equal to the stored return date, so the result does not depend on
    // the day the test is run.
    w.device->setClock(std::make_unique<kv::FixedClock>(kv::LocalDateTime{2026, 12, 23, 9, 0, 0}));
    w.prefs->setString(keys.turndate, "2026-12-23");
    // A stored count of 11 asks for the video and becomes 12, while 10 does not ask. The two
    // values sit on either side of the limit.
    w.prefs->setInt(keys.turncount, 11);
    w.ads->rewardedLoaded = true;
    w.hud.ui->HomeButtonPressed();
    EXPECT_EQ(w.ads->calls.showRewarded, 1);
    EXPECT_EQ(w.prefs->getInt(keys.turncount, 0), 12);

    // At ten the video is not asked for.
    w.prefs->setInt(keys.turncount, 10);
    w.hud.ui->HomeButtonPressed();
    // Still 1 from the first press; the counter was not cleared in between, so a second request
    // would make it 2.
    EXPECT_EQ(w.ads->calls.showRewarded, 1);
}

}  // namespace
