// The revive offer after a hit: when it shows, what the first-aid button costs and does, the
// declined offer running out into game over, and the offer coming back after a revived runner's
// next hit.
#include <gtest/gtest.h>

#include <optional>

#include "pickups/BonusManager.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/Strings.h"
#include "runflow/support/run_scene.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"

namespace {

const Strings keys;

class Revive : public ::testing::Test {
  protected:
    void SetUp() override {
        w.load();
        w.frames(20);
    }
    uiManager& ui() { return *w.hud.ui; }
    bool offered() { return RunScene::shown(ui().revivepanel); }
    bool gameOver() { return RunScene::shown(ui().GameOverPanel); }
    // Hit, then wait until just after the offer is due.
    void hitAndWaitForOffer() {
        w.hit();
        w.frames(1);
        w.seconds(1.05);
    }
    RunScene w;
};

TEST_F(Revive, OfferShowsOneSecondAfterTheHit) {
    w.hit();
    w.frames(1);
    EXPECT_EQ(ui().k, 1);
    w.seconds(0.9);
    EXPECT_FALSE(offered());
    w.seconds(0.15);
    EXPECT_TRUE(offered());
    EXPECT_TRUE(RunScene::shown(ui().transparentBackground));
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    // One hit, one offer: the latch holds while the runner stays down.
    EXPECT_FALSE(ui().isInvoking("showrevivemenu"));
}

TEST_F(Revive, FirstAidButtonByStoredCount) {
    struct Case {
        const char* name;
        std::optional<int> stored;  // nothing stored: a fresh install
        bool revives;
        int left;
    };
    const Case cases[] = {
        {"fresh install", std::nullopt, true, 99},
        {"several", 5, true, 4},
        {"the last one", 1, true, 0},
        {"none", 0, false, 0},
        {"below zero", -3, false, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.prefs->setInt(keys.FirstAid, c.stored.value_or(0));
        if (!c.stored) {
            // The in-memory store cannot forget a key: load a fresh one for this case.
            RunScene fresh;
            fresh.load();
            fresh.hit();
            fresh.frames(1);
            fresh.seconds(1.05);
            EXPECT_EQ(fresh.hud.ui->reviveFirstAidText->text(), "100");
            ASSERT_TRUE(fresh.tap(fresh.hud.reviveFirstAid));
            EXPECT_TRUE(fresh.runner->isAlive);
            EXPECT_EQ(fresh.firstAid(), c.left);
            continue;
        }
        w.load();
        hitAndWaitForOffer();
        ASSERT_TRUE(offered());
        EXPECT_EQ(ui().reviveFirstAidText->text(), std::to_string(*c.stored));
        EXPECT_EQ(w.hud.reviveFirstAid->interactable, c.revives);
        w.hud.reviveFirstAid->click();
        w.frames(1);
        EXPECT_EQ(w.runner->isAlive, c.revives);
        EXPECT_EQ(w.firstAid(), c.left);
        EXPECT_EQ(offered(), !c.revives);
        if (!c.revives) continue;
        EXPECT_FALSE(RunScene::shown(ui().transparentBackground));
        EXPECT_TRUE(RunScene::shown(w.janShield));
        EXPECT_TRUE(w.bonus->isshield);
        EXPECT_EQ(ui().k, 0);
        // Play goes on at once, without a resume countdown; the shield lasts 7 seconds.
        EXPECT_FALSE(RunScene::shown(ui().countdownpanel));
        EXPECT_FALSE(w.runner->ispause);
        w.seconds(6.5);
        EXPECT_TRUE(w.bonus->isshield);
        w.seconds(1.0);
        EXPECT_FALSE(w.bonus->isshield);
        EXPECT_FALSE(RunScene::shown(w.janShield));
    }
}

TEST_F(Revive, TheLastFirstAidRevivesOnceAndTheNextOfferRefuses) {
    w.prefs->setInt(keys.FirstAid, 1);
    hitAndWaitForOffer();
    w.hud.reviveFirstAid->click();
    ASSERT_TRUE(w.runner->isAlive);
    w.seconds(8.0);
    hitAndWaitForOffer();
    ASSERT_TRUE(offered()) << "a revived runner's next hit is offered again";
    EXPECT_EQ(ui().reviveFirstAidText->text(), "0");
    w.hud.reviveFirstAid->click();
    EXPECT_FALSE(w.runner->isAlive);
    EXPECT_TRUE(offered());
    EXPECT_EQ(w.firstAid(), 0);
}

TEST_F(Revive, DeclinedOfferStaysSevenSecondsThenGameOver) {
    hitAndWaitForOffer();
    ASSERT_TRUE(w.tap(w.hud.reviveNoThanks));
    EXPECT_FALSE(w.hud.reviveNoThanks->interactable);
    w.frames(1);
    EXPECT_TRUE(ui().reviveCountdownText->gameObject().activeSelf());
    EXPECT_EQ(ui().reviveCountdownText->text(), "7");
    w.seconds(6.9);
    EXPECT_TRUE(offered());
    EXPECT_FALSE(gameOver());
    w.seconds(0.2);
    EXPECT_FALSE(offered());
    EXPECT_TRUE(gameOver());
    EXPECT_FALSE(w.runner->isAlive);
    // Game over for good: no further offer is made for this hit.
    w.seconds(3.0);
    EXPECT_FALSE(offered());
    EXPECT_TRUE(gameOver());
}

TEST_F(Revive, RevivingInsideTheDeclineWindowCancelsTheGameOver) {
    w.prefs->setInt(keys.FirstAid, 3);
    hitAndWaitForOffer();
    ui().NoThanks();
    w.seconds(3.0);
    w.hud.reviveFirstAid->click();
    ASSERT_TRUE(w.runner->isAlive);
    w.seconds(5.0);
    EXPECT_FALSE(gameOver());
    EXPECT_TRUE(w.runner->isAlive);
    EXPECT_EQ(ui().revives(), 1);
}

TEST_F(Revive, AStaleDeclineDoesNotCloseTheNextHitsOffer) {
    // The shield after a revive can be cut short by another power-up's countdown (they share one
    // value), so the next hit can come while the first decline still counts down.
    w.prefs->setInt(keys.FirstAid, 3);
    hitAndWaitForOffer();
    ui().NoThanks();
    w.seconds(2.0);
    w.hud.reviveFirstAid->click();
    w.bonus->isshield = false;
    w.seconds(1.0);
    hitAndWaitForOffer();
    ASSERT_TRUE(offered());
    w.seconds(4.5);  // past the end of the first decline
    EXPECT_TRUE(offered()) << "the second hit's offer is still up";
    EXPECT_FALSE(gameOver());
    w.hud.reviveFirstAid->click();
    EXPECT_TRUE(w.runner->isAlive);
    EXPECT_EQ(w.firstAid(), 1);
}

TEST_F(Revive, NoPauseOverTheOfferOrGameOver) {
    w.prefs->setInt(keys.FirstAid, 3);
    kv::GameObject& pauseButton = w.hud.pause->gameObject();
    // Nothing pauses: a tap, the handler itself (a press in the frame the panel opened), the back key.
    auto tryToPause = [&] {
        EXPECT_FALSE(w.tap(w.hud.pause));
        ui().pauseclicked();
        w.input->script().back();
        w.frames(1);
        EXPECT_FALSE(RunScene::shown(ui().resumePanel));
        EXPECT_FALSE(RunScene::shown(ui().ExitPanel));
        EXPECT_FALSE(w.runner->ispause);
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    };

    hitAndWaitForOffer();
    ASSERT_TRUE(offered());
    EXPECT_FALSE(pauseButton.activeSelf());
    {
        SCOPED_TRACE("revive offer");
        tryToPause();
    }
    // A revive brings the button back.
    w.hud.reviveFirstAid->click();
    w.frames(1);
    EXPECT_TRUE(pauseButton.activeSelf());
    w.seconds(8.0);

    hitAndWaitForOffer();
    ASSERT_TRUE(w.tap(w.hud.reviveNoThanks));
    {
        SCOPED_TRACE("declined offer counting down");
        tryToPause();
    }
    w.seconds(7.1);
    ASSERT_TRUE(gameOver()) << "the decline ran out as it should";
    EXPECT_FALSE(pauseButton.activeSelf());
    {
        SCOPED_TRACE("game over");
        tryToPause();
    }
}

TEST_F(Revive, OfferWaitsForScaledTime) {
    w.hit();
    w.frames(1);
    w.engine.time().setTimeScale(0.0f);
    w.seconds(3.0);
    EXPECT_FALSE(offered());
    w.engine.time().setTimeScale(1.0f);
    w.seconds(1.05);
    EXPECT_TRUE(offered());
}

}  // namespace
