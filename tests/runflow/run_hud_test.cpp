// The run HUD in a small run scene: pause and the resume countdown, the exit panel, the in-run
// settings, the high score, game over, leaving the run, and the summary fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/support/fake_ad_service.h"
#include "pickups/BonusManager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/alloc_counter.h"
#include "platform/device/device.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/app_visibility.h"
#include "progress/Strings.h"
#include "runflow/gameoverUIManager.h"
#include "runflow/run_hud.h"
#include "runflow/support/run_scene.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"

namespace {

// Preference key strings shared by the tests below. The object lives as long as the program, which
// lets the settings table hold plain references to its strings.
const Strings keys;

// The run advances along z, so an unchanged value is how the tests tell that the runner is held,
// and a larger one that it moves again.
float runnerZ(const RunScene& w) {
    return w.runner->transform().position().z;
}

kv::SpriteIcon pauseIcon(uiManager& ui) {
    return ui.pauseButtonIcon->sprite().icon;
}

// Frames until the countdown panel closes, and the distinct numbers it showed on the way.
struct Countdown {
    int frames = 0;
    std::vector<std::string> shown;
    // Starts true and is only ever cleared, so it also reads true when the panel was never open. A
    // caller that relies on it should first know that a countdown ran, for example from the
    // numbers in shown.
    bool runnerHeld = true;
};

// Steps the scene one frame at a time and reads the HUD after each step. A panel that is already
// closed gives zero frames and an empty list. The frame that closes the panel is counted in
// frames, but neither its text nor the runner's position on it is looked at.
Countdown watchCountdown(RunScene& w) {
    Countdown seen;
    const float z = runnerZ(w);
    // The bound of 600 frames, ten seconds at 60 a second, keeps a countdown that does not end
    // from hanging the run. Nothing is reported here when it is reached; it shows as frames being
    // 600 and the panel still open.
    while (RunScene::shown(w.hud.ui->countdownpanel) && seen.frames < 600) {
        w.frames(1);
        ++seen.frames;
        const std::string& value = w.hud.ui->ResumeTimetext->text();
        // Only changes are kept: texts read as 3, 3, 2, 2, 1 are stored as 3, 2, 1. The panel is
        // tested again because the step just taken may have closed it.
        if (RunScene::shown(w.hud.ui->countdownpanel) && (seen.shown.empty() || seen.shown.back() != value))
            seen.shown.push_back(value);
        // Play may already move the runner on the frame that closes the panel, so that frame must
        // not count as a broken hold.
        if (RunScene::shown(w.hud.ui->countdownpanel) && runnerZ(w) != z) seen.runnerHeld = false;
    }
    return seen;
}

// Gives each test a loaded scene that has already run for 30 frames, so there is a moving runner
// to hold. Tests that need a new scene for each case, or another configuration, build their own
// RunScene instead.
class RunHud : public ::testing::Test {
  protected:
    void SetUp() override {
        w.load();
        w.frames(30);
    }
    // Goes through the scene on each call rather than keeping a reference, so it follows the
    // current HUD when a test loads the scene again.
    uiManager& ui() { return *w.hud.ui; }
    RunScene w;
};

TEST_F(RunHud, PauseFreezesTheRunAndTheSecondPressResumesThroughThreeTwoOne) {
    const int scoreBefore = w.score->currentScore;
    ASSERT_TRUE(w.tap(w.hud.pause));
    EXPECT_EQ(w.engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(w.runner->ispause);
    EXPECT_TRUE(RunScene::shown(ui().resumePanel));
    EXPECT_TRUE(RunScene::shown(ui().transparentBackground));
    EXPECT_EQ(ui().ResumePanelHeader->text(), "Game Paused");
    EXPECT_EQ(ui().ResumeHeader2->text(), "Game Paused");
    EXPECT_EQ(pauseIcon(ui()), kv::SpriteIcon::Play);
    EXPECT_EQ(ui().ResumePanelScoreText->text(), std::to_string(w.score->currentScore));
    EXPECT_EQ(ui().ResumePanelHighScoreText->text(), std::to_string(w.prefs->getInt(keys.High_Score, 0)));

    const float z = runnerZ(w);
    const int scorePaused = w.score->currentScore;
    // In effect "not lower than before": the tap may itself run frames in which the score grows.
    // With 20 before the tap, 20 or more passes and 19 fails.
    EXPECT_GT(scorePaused, scoreBefore - 1);
    // Frames still run here while the time scale is 0, so anything that moved without regard to it
    // would show in the two checks below.
    w.seconds(5.0);
    EXPECT_EQ(runnerZ(w), z);
    EXPECT_EQ(w.score->currentScore, scorePaused);

    // The pause button stays above the dimming layer, so the same button resumes.
    ASSERT_TRUE(w.tap(w.hud.pause));
    // The clock runs again before the countdown starts, because the countdown itself lasts in play
    // time. From here the runner has to be held by something other than the time scale, which is
    // what runnerHeld checks.
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(RunScene::shown(ui().resumePanel));
    EXPECT_TRUE(RunScene::shown(ui().countdownpanel));
    EXPECT_EQ(pauseIcon(ui()), kv::SpriteIcon::Pause);
    const Countdown seen = watchCountdown(w);
    EXPECT_EQ(seen.shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(seen.runnerHeld);
    // Two seconds of play time at 60 frames a second.
    EXPECT_NEAR(seen.frames, 120, 2);
    EXPECT_FALSE(w.runner->ispause);
    EXPECT_FALSE(RunScene::shown(ui().transparentBackground)) << "play resumed in the clear";
    w.frames(30);
    EXPECT_GT(runnerZ(w), z);
    EXPECT_GT(w.score->currentScore, scorePaused);
}

TEST_F(RunHud, ResumeButtonClosesThePanelAndTheDimmingLayerBeforeTheSameCountdown) {
    ASSERT_TRUE(w.tap(w.hud.pause));
    w.frames(10);
    ASSERT_TRUE(w.tap(w.hud.resume));
    EXPECT_FALSE(RunScene::shown(ui().resumePanel));
    // The dimming layer has to be gone as soon as Resume is pressed. The test of the pause button
    // asks for that only after the countdown has ended.
    EXPECT_FALSE(RunScene::shown(ui().transparentBackground));
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    const Countdown seen = watchCountdown(w);
    EXPECT_EQ(seen.shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(seen.runnerHeld);
    EXPECT_FALSE(w.runner->ispause);
}

// The ways back into play from a held run, each ending its countdown with nothing over the street.
struct HoldRoute {
    const char* name;
    void (*hold)(RunScene&);
    void (*resume)(RunScene&);
};

// Serves both as a hold and as a resume, since the same button does both. A failed ASSERT inside a
// helper like this returns from the helper only; the failure is recorded, but the calling test
// goes on to its next line.
void pauseButton(RunScene& s) {
    ASSERT_TRUE(s.tap(s.hud.pause));
}
void backKey(RunScene& s) {
    // The scripted key is taken up by a running frame, so the step after it is part of pressing
    // the key.
    s.input->script().back();
    s.frames(1);
}

// Two tests walk this table, so a new row is covered by both. A row's resume step must leave the
// countdown panel open, because the first of them asserts that before it watches the countdown.
// The name is what a failure prints.
const HoldRoute kHoldRoutes[] = {
    {"pause, then the pause button", pauseButton, pauseButton},
    {"pause, then Resume", pauseButton, [](RunScene& s) { ASSERT_TRUE(s.tap(s.hud.resume)); }},
    {"pause, settings, then the pause button",
     [](RunScene& s) {
         pauseButton(s);
         ASSERT_TRUE(s.tap(s.hud.settings));
     },
     pauseButton},
    {"pause, settings closed, then Resume",
     [](RunScene& s) {
         pauseButton(s);
         ASSERT_TRUE(s.tap(s.hud.settings));
         ASSERT_TRUE(s.tap(s.hud.settingsClose));
     },
     [](RunScene& s) { ASSERT_TRUE(s.tap(s.hud.resume)); }},
    {"exit panel, then its Resume", backKey, [](RunScene& s) { ASSERT_TRUE(s.tap(s.hud.exitResume)); }},
    {"exit panel, then the pause button", backKey, pauseButton},
    {"gone to the background, then Resume",
     [](RunScene& s) { kv::AppVisibility::of(s.engine).setInBackground(true); },
     [](RunScene& s) {
         // Coming back does not resume the run by itself. The route still has to press Resume on
         // the panel that opened when the app went away.
         kv::AppVisibility::of(s.engine).setInBackground(false);
         ASSERT_TRUE(s.tap(s.hud.resume));
     }},
};

TEST(RunHudResume, EveryWayBackIntoPlayEndsWithNothingOverTheStreet) {
    for (const HoldRoute& route : kHoldRoutes) {
        SCOPED_TRACE(route.name);
        RunScene w;
        w.load();
        w.frames(30);
        route.hold(w);
        w.frames(20);
        route.resume(w);
        // Without this check a route that opened no countdown would slip through: watchCountdown
        // would return at once and the checks below could pass on a run that was never counted in.
        ASSERT_TRUE(RunScene::shown(w.hud.ui->countdownpanel));
        watchCountdown(w);
        uiManager& ui = *w.hud.ui;
        EXPECT_FALSE(w.runner->ispause);
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
        for (const kv::Ref<kv::GameObject>& layer :
             {ui.transparentBackground, ui.resumePanel, ui.ResumeSettingPanel, ui.ExitPanel,
              ui.countdownpanel}) {
            EXPECT_FALSE(RunScene::shown(layer)) << layer->name();
        }
        // The exit panel stops the character's animator, so a route through it must also switch
        // the animator back on, not just close the panel.
        EXPECT_TRUE(w.jan->getComponent<kv::Animator>()->enabled());
    }
}

// Crosses both moves with every route in the table, two times seven or fourteen runs, each in its
// own scene so that no pose or panel carries over.
TEST(RunHudResume, AJumpOrASlideStandsStillWhileTheRunIsHeldAndCountingDown) {
    struct Move {
        const char* name;
        void (*start)(PlayerMovement&);
        const char* state;
    };
    const Move moves[] = {
        {"jump", [](PlayerMovement& r) { r.Jump(); }, "Jump"},
        {"slide", [](PlayerMovement& r) { r.Slide(); }, "Slide"},
    };
    for (const Move& move : moves) {
        for (const HoldRoute& route : kHoldRoutes) {
            SCOPED_TRACE(std::string(move.name) + ", " + route.name);
            RunScene w;
            w.load();
            w.frames(30);
            kv::Animator& pose = *w.jan->getComponent<kv::Animator>();
            move.start(*w.runner);
            // Twelve frames, a fifth of a second, should be enough to enter the move but not to
            // finish it. The asserts on the state and on the pose time below confirm both, so a
            // change to a move's length fails there first.
            w.frames(12);
            ASSERT_EQ(pose.currentStateName(), move.state);
            route.hold(w);
            // Read after the hold and not before it, since the hold may run frames of its own, as
            // the back key does, and the pose can advance during them.
            const float held = pose.normalizedTime();
            ASSERT_GT(held, 0.0f);
            ASSERT_LT(held, 1.0f) << "caught in mid-move";
            w.frames(20);
            route.resume(w);
            int frames = 0;
            while (RunScene::shown(w.hud.ui->countdownpanel) && frames < 600) {
                w.frames(1);
                ++frames;
                // On the closing frame play may already advance the pose, so the exact comparisons
                // below apply only while the panel is still up. This loop replaces watchCountdown
                // because the pose has to be looked at on every frame.
                if (!RunScene::shown(w.hud.ui->countdownpanel)) break;
                ASSERT_EQ(pose.currentStateName(), move.state) << "frame " << frames << " of the countdown";
                ASSERT_EQ(pose.normalizedTime(), held) << "frame " << frames << " of the countdown";
            }
            // Play picks the move up where it stood.
            EXPECT_EQ(pose.currentStateName(), move.state);
            // The small allowance covers the frame that closed the panel. With the pose held at
            // 0.40, up to about 0.45 passes, while a move started again from the beginning fails.
            EXPECT_NEAR(pose.normalizedTime(), held, 0.05f);
            w.frames(5);
            EXPECT_GT(pose.normalizedTime(), held);
        }
    }
}

TEST_F(RunHud, BackKeyOpensTheExitPanelOnlyDuringPlay) {
    w.input->script().back();
    w.frames(1);
    EXPECT_TRUE(RunScene::shown(ui().ExitPanel));
    EXPECT_TRUE(w.runner->ispause);
    // The exit panel holds the run differently from the pause panel: the clock keeps its normal
    // rate, and the runner's pause flag and the disabled animator do the holding. Code that looks
    // only at the time scale would take this state for play.
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(w.jan->getComponent<kv::Animator>()->enabled());
    EXPECT_FALSE(RunScene::shown(ui().resumebutton));
    const float z = runnerZ(w);
    w.frames(60);
    EXPECT_EQ(runnerZ(w), z);

    ASSERT_TRUE(w.tap(w.hud.exitResume));
    EXPECT_FALSE(RunScene::shown(ui().ExitPanel));
    EXPECT_FALSE(RunScene::shown(ui().transparentBackground));
    EXPECT_TRUE(RunScene::shown(ui().resumebutton));
    watchCountdown(w);
    EXPECT_FALSE(w.runner->ispause);
    EXPECT_TRUE(w.jan->getComponent<kv::Animator>()->enabled());

    // Behind the pause panel, the settings opened from it, the revive panel or the game-over panel
    // the key does nothing.
    struct Case {
        const char* name;
        void (*open)(RunScene&);
    };
    const Case cases[] = {
        {"pause", [](RunScene& s) { s.hud.ui->pauseclicked(); }},
        {"settings from the pause panel",
         [](RunScene& s) {
             s.hud.ui->pauseclicked();
             s.hud.ui->settingButtonPressed();
         }},
        {"revive", [](RunScene& s) { s.hud.ui->revivepanel->setActive(true); }},
        {"game over", [](RunScene& s) { s.hud.ui->GameOverPanel->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads again for each case so that a panel opened by the one before cannot be what blocks
        // the key. The loop reads the HUD from the scene after this point.
        w.load();
        c.open(w);
        // Taken before the key is pressed, so the last check catches both faults: the key closing
        // settings that were open and opening settings that were not.
        const bool settings = RunScene::shown(w.hud.ui->ResumeSettingPanel);
        w.input->script().back();
        w.frames(1);
        EXPECT_FALSE(RunScene::shown(w.hud.ui->ExitPanel));
        EXPECT_EQ(RunScene::shown(w.hud.ui->ResumeSettingPanel), settings);
    }
}

TEST_F(RunHud, ThePausePanelKeepsItsResumeButtonAfterTheExitPanel) {
    w.input->script().back();
    w.frames(1);
    ASSERT_FALSE(RunScene::shown(ui().resumebutton));
    // Leaving the exit panel by the pause button, then pausing again.
    ASSERT_TRUE(w.tap(w.hud.pause));
    watchCountdown(w);
    ASSERT_TRUE(w.tap(w.hud.pause));
    EXPECT_TRUE(RunScene::shown(ui().resumePanel));
    // The exit panel hides this button, and the pause panel must bring it back. The result of the
    // tap is itself the check: the button has to take a press, not only be there.
    EXPECT_TRUE(w.tap(w.hud.resume));
}

TEST_F(RunHud, ExitPanelQuitEndsTheApplication) {
    w.input->script().back();
    w.frames(1);
    ASSERT_TRUE(w.tap(w.hud.exitQuit));
    EXPECT_TRUE(w.engine.quitRequested());
}

TEST_F(RunHud, SettingsTogglesReachTheStoreTheSourcesAndTheRunner) {
    ui().showPausedMenu();
    ASSERT_TRUE(w.tap(w.hud.settings));
    ASSERT_TRUE(RunScene::shown(ui().ResumeSettingPanel));
    EXPECT_FALSE(RunScene::shown(ui().resumePanel));
    kv::AudioSource* runnerAudio = w.jan->getComponent<kv::AudioSource>();
    // Neither 0 nor 1, so the two motion cases cannot pass unless the callback was really called.
    int toldCalm = -1;
    ui().reducedMotionChanged = [&](bool on) { toldCalm = on ? 1 : 0; };

    // One press and all it must cause: the stored value, the effect on the running game, and the
    // look of the two buttons. The key is a reference into the shared key object. A null
    // unselected button skips the check of the opposite image, as the tilt row does.
    struct Case {
        const char* name;
        kv::Button* press;
        const std::string& key;
        int stored;
        std::function<bool()> effect;
        kv::Button* selected;
        kv::Button* unselected;
    };
    // The rows run in order in one scene, each starting from what the last one left. Off comes
    // before on, and calm view before full motion, so the second press of each pair has a real
    // change to make.
    const Case cases[] = {
        {"sound off", ui().SoundOffButton.get(), keys.sound, 0,
         [&] { return runnerAudio->mute() && w.sounds->mute(); }, ui().SoundOffButton.get(),
         ui().SoundOnButton.get()},
        {"sound on", ui().SoundOnButton.get(), keys.sound, 1,
         [&] { return !runnerAudio->mute() && !w.sounds->mute(); }, ui().SoundOnButton.get(),
         ui().SoundOffButton.get()},
        {"music off", ui().MusicoffButton.get(), keys.music, 0, [&] { return w.music->mute(); },
         ui().MusicoffButton.get(), ui().MusicOnButton.get()},
        {"music on", ui().MusicOnButton.get(), keys.music, 1, [&] { return !w.music->mute(); },
         ui().MusicOnButton.get(), ui().MusicoffButton.get()},
        {"tilt", ui().GyroButton.get(), keys.control, 0, [&] { return w.runner->ControlsType == 0; },
         ui().GyroButton.get(), nullptr},
        {"swipe", ui().SwipeButton.get(), keys.control, 1, [&] { return w.runner->ControlsType == 1; },
         ui().SwipeButton.get(), ui().GyroButton.get()},
        {"calm view", ui().ReducedMotionOnButton.get(), keys.reducedMotion, 1, [&] { return toldCalm == 1; },
         ui().ReducedMotionOnButton.get(), ui().ReducedMotionOffButton.get()},
        {"full motion", ui().ReducedMotionOffButton.get(), keys.reducedMotion, 0,
         [&] { return toldCalm == 0; }, ui().ReducedMotionOffButton.get(), ui().ReducedMotionOnButton.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w.tap(c.press));
        // The fallback of -1 is a value no row stores, so a key that was never written fails even
        // where the expected value is 0.
        EXPECT_EQ(w.prefs->getInt(c.key, -1), c.stored);
        EXPECT_TRUE(c.effect());
        EXPECT_EQ(c.selected->image()->sprite(), ui().ToggleButtononImage);
        if (c.unselected) {
            EXPECT_EQ(c.unselected->image()->sprite(), ui().ToggleButtonoffImage);
        }
    }

    ASSERT_TRUE(w.tap(w.hud.settingsClose));
    EXPECT_FALSE(RunScene::shown(ui().ResumeSettingPanel));
    EXPECT_TRUE(RunScene::shown(ui().resumePanel));
    EXPECT_TRUE(RunScene::shown(ui().ResumeScorePanel)) << "the pause panel comes back whole";
}

TEST_F(RunHud, SettingsOpenShowingTheStoredChoices) {
    w.prefs->setInt(keys.sound, 2);  // never written by the game: reads as off
    w.prefs->setInt(keys.music, 1);
    w.prefs->setInt(keys.control, 0);
    ui().settingButtonPressed();
    EXPECT_EQ(ui().SoundOffButton->image()->sprite(), ui().ToggleButtononImage);
    EXPECT_EQ(ui().SoundOnButton->image()->sprite(), ui().ToggleButtonoffImage);
    EXPECT_EQ(ui().MusicOnButton->image()->sprite(), ui().ToggleButtononImage);
    EXPECT_EQ(ui().GyroButton->image()->sprite(), ui().ToggleButtononImage);
    EXPECT_EQ(ui().SwipeButton->image()->sprite(), ui().ToggleButtonoffImage);
    EXPECT_EQ(ui().ReducedMotionOffButton->image()->sprite(), ui().ToggleButtononImage) << "off by default";
    EXPECT_EQ(ui().ReducedMotionOnButton->image()->sprite(), ui().ToggleButtonoffImage);
    w.prefs->setInt(keys.reducedMotion, 1);
    // The store was changed without the HUD being told, so this passes only if opening the
    // settings reads the stored choices afresh each time.
    ui().settingButtonPressed();
    EXPECT_EQ(ui().ReducedMotionOnButton->image()->sprite(), ui().ToggleButtononImage);
    EXPECT_EQ(ui().ReducedMotionOffButton->image()->sprite(), ui().ToggleButtonoffImage);
}

TEST_F(RunHud, HighScoreFollowsTheScoreDuringTheRunAndGameOverShowsEveryFigure) {
    // Starts the run over, because the frames already run in SetUp would add to the score and
    // bring it closer to the 90 it must still be under after 20 frames.
    w.load();
    w.prefs->setInt(keys.High_Score, 90);
    w.frames(20);
    // Below the stored best nothing is written.
    ASSERT_LT(w.score->currentScore, 90);
    EXPECT_EQ(w.prefs->getInt(keys.High_Score, 0), 90);
    w.frames(120);
    ASSERT_GT(w.score->currentScore, 90);
    for (int i = 0; i < 30; ++i) {
        w.frames(1);
        // Checked after each single frame: the stored best must follow the score within the same
        // frame, not catch up later.
        EXPECT_EQ(w.prefs->getInt(keys.High_Score, 0), w.score->currentScore);
    }

    // The run's coins and the stored total are given very different values, 7 and 1234, so a panel
    // that swapped the two fields would be caught.
    w.score->coinscollected = 7;
    w.prefs->setInt(keys.coin, 1234);
    w.hit();
    w.frames(1);
    const int final = w.score->currentScore;
    ui().ShowGameOverMenu();
    EXPECT_TRUE(RunScene::shown(ui().GameOverPanel));
    EXPECT_FALSE(RunScene::shown(ui().resumebutton));
    EXPECT_EQ(ui().GameoverPanelScoreText->text(), std::to_string(final));
    // The run has passed the stored 90, so its own final score is now the best, and both fields
    // show the same number.
    EXPECT_EQ(ui().GameoverPanelHighScoreText->text(), std::to_string(final));
    EXPECT_EQ(ui().GameoverPanelCoinText->text(), "7");
    EXPECT_EQ(ui().Totalcoin->text(), "1234");
}

TEST_F(RunHud, NewBestShowsOnlyWhenTheRunBeatTheBestItStartedWith) {
    // best stored before the run -> badge; equal is not beaten.
    struct Case {
        const char* name;
        int bestBefore;
        int scoreAbove;  // the run's final score minus the best before
        bool badge;
    };
    // In the first row the run ends on 51 against a best of 50, and the store is then raised to
    // 51. Comparing with the store would find 51 against 51 and show no badge, so the best from
    // the start of the run has to be used. The other rows end on 50 and 40 and leave the store at
    // 50.
    const Case cases[] = {{"beaten", 50, 1, true}, {"equalled", 50, 0, false}, {"short", 50, -10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the load, since the best that counts is the one the run starts with.
        w.prefs->setInt(keys.High_Score, c.bestBefore);
        w.load();
        w.hit();
        w.frames(1);
        w.score->currentScore = c.bestBefore + c.scoreAbove;
        // The HUD has already raised the stored best to the score: the badge must not compare with it.
        w.prefs->setInt(keys.High_Score, std::max(c.bestBefore, w.score->currentScore));
        ui().ShowGameOverMenu();
        ASSERT_TRUE(RunScene::shown(ui().GameOverPanel));
        EXPECT_EQ(RunScene::shown(ui().NewBestBadge), c.badge);
    }
}

TEST_F(RunHud, HomeRestoresTimeCountsTheReturnAndStaysWhileTheHubIsMissing) {
    w.device->setClock(std::make_unique<kv::FixedClock>(kv::LocalDateTime{2026, 12, 23, 10, 0, 0}));
    ui().pauseclicked();
    ASSERT_EQ(w.engine.time().timeScale(), 0.0f);
    // Capturing begins before the tap, so an error logged by the tap itself would be counted along
    // with those of the two frames after it.
    kv::log::Capture log;
    ASSERT_TRUE(w.tap(w.hud.pauseHome));
    EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
    EXPECT_EQ(w.prefs->getString(keys.turndate, ""), "2026-12-23");
    // The count is expected to be a stored 0; the fallback of -1 tells that apart from a key that
    // was never written.
    EXPECT_EQ(w.prefs->getInt(keys.turncount, -1), 0);
    const int buildsBefore = w.builds;
    w.frames(2);
    int reported = 0;
    for (const kv::log::Line& line : log.lines())
        if (line.level == kv::log::Level::Error && line.text.find("'ModeSelection'") != std::string::npos)
            ++reported;
    EXPECT_EQ(reported, 1) << "the unknown scene is reported once, as an error";
    EXPECT_EQ(w.engine.activeScene()->name(), "Game");
    EXPECT_EQ(w.builds, buildsBefore);
    EXPECT_TRUE(uiManager::instance.get() == w.hud.ui);
}

TEST(RunHudLeaving, ReplayAndFreshRunBuildANewRun) {
    RunScene w;
    w.load();
    w.hit();
    w.frames(2);
    w.hud.ui->ShowGameOverMenu();
    // Puts the frame rate at a value other than 60, so the 60 expected below can only have been
    // set on the way into the new run.
    w.engine.setTargetFrameRate(-1);
    const int builds = w.builds;
    ASSERT_TRUE(w.tap(w.hud.gameOverReplay));
    w.frames(2);
    EXPECT_EQ(w.builds, builds + 1);
    EXPECT_EQ(w.engine.targetFrameRate(), 60);
    EXPECT_TRUE(w.runner->isAlive);
    EXPECT_FALSE(RunScene::shown(w.hud.ui->GameOverPanel));

    w.hud.ui->pauseclicked();
    ASSERT_TRUE(w.tap(w.hud.pauseReplay));
    w.frames(2);
    EXPECT_EQ(w.builds, builds + 2);
    EXPECT_EQ(w.engine.activeScene()->name(), "Game");
}

TEST(RunHudLeaving, AFreshRunLeftFromThePausePanelRuns) {
    struct Case {
        const char* name;
        void (*leave)(RunScene&);
    };
    const Case cases[] = {
        {"Replay on the pause panel", [](RunScene& s) { ASSERT_TRUE(s.tap(s.hud.pauseReplay)); }},
        {"a fresh run", [](RunScene& s) { s.hud.gameover->startGame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene w;
        w.load();
        w.frames(30);
        ASSERT_TRUE(w.tap(w.hud.pause));
        ASSERT_EQ(w.engine.time().timeScale(), 0.0f);
        const int builds = w.builds;
        c.leave(w);
        w.frames(2);
        ASSERT_EQ(w.builds, builds + 1);
        // The time scale is held by the engine and was 0 when the old run was left. If it stayed
        // there the new run would load but stand still, which the distance and score checks below
        // would also show.
        EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
        const float z = runnerZ(w);
        const int score = w.score->currentScore;
        w.frames(30);
        EXPECT_FALSE(w.runner->ispause);
        EXPECT_GT(runnerZ(w), z) << "the new runner runs";
        EXPECT_GT(w.score->currentScore, score);
    }
}

TEST(RunHudAds, InterstitialLoadIsGuarded) {
    RunScene w({.adService = true});
    w.load();
    w.hud.ui->loadinterstail_AD();
    EXPECT_EQ(w.ads->calls.loadInterstitial, 1);
    w.device->setReachability(kv::NetworkReachability::NotReachable);
    w.hud.ui->loadinterstail_AD();
    // The counter adds up over the test, so a total still at 1 means the second call, made without
    // a network, asked for nothing.
    EXPECT_EQ(w.ads->calls.loadInterstitial, 1);

    RunScene bare;
    bare.load();
    bare.hud.ui->loadinterstail_AD();  // no service in the scene: nothing to call, nothing breaks
    EXPECT_FALSE(bare.hud.ui->mediation);
}

TEST(RunHudBackground, GoingAwayStopsTheRunBehindThePausePanel) {
    // A state to bring the run into, and the panels that must show once the app is gone. States
    // with play still to hold, or already paused, end at the pause panel; settings, revive and
    // game over keep their own.
    struct Case {
        const char* name;
        void (*before)(RunScene&);
        // What shows once the app has gone away.
        bool pausePanel, settings, revive, gameOver;
    };
    const Case cases[] = {
        {"running", [](RunScene&) {}, true, false, false, false},
        {"counting down",
         [](RunScene& s) {
             s.hud.ui->pauseclicked();
             // The second call resumes, and 30 frames of a countdown of about 120 leave it well
             // under way.
             s.hud.ui->pauseclicked();
             s.frames(30);
         },
         true, false, false, false},
        {"held by the exit panel",
         [](RunScene& s) {
             s.input->script().back();
             s.frames(1);
         },
         true, false, false, false},
        {"paused", [](RunScene& s) { s.hud.ui->pauseclicked(); }, true, false, false, false},
        {"in the settings",
         [](RunScene& s) {
             s.hud.ui->pauseclicked();
             s.hud.ui->settingButtonPressed();
         },
         false, true, false, false},
        {"offered a revive",
         [](RunScene& s) {
             s.hit();
             s.seconds(1.2);
         },
         false, false, true, false},
        {"game over",
         [](RunScene& s) {
             s.hit();
             s.frames(1);
             s.hud.ui->ShowGameOverMenu();
         },
         false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene w;
        w.load();
        w.frames(30);
        c.before(w);
        // Remembered before going away, because the states that keep their own panel do not share
        // one time scale: under the settings it is already 0. The check is that going away leaves
        // it as it was.
        const float timeScale = w.engine.time().timeScale();
        // No frame runs between this call and the checks below, so the HUD has to react within the
        // call itself and not on its next update.
        kv::AppVisibility::of(w.engine).setInBackground(true);
        uiManager& ui = *w.hud.ui;
        EXPECT_EQ(RunScene::shown(ui.resumePanel), c.pausePanel);
        EXPECT_EQ(RunScene::shown(ui.ResumeSettingPanel), c.settings);
        EXPECT_EQ(RunScene::shown(ui.revivepanel), c.revive);
        EXPECT_EQ(RunScene::shown(ui.GameOverPanel), c.gameOver);
        EXPECT_FALSE(RunScene::shown(ui.ExitPanel));
        if (c.pausePanel) {
            EXPECT_TRUE(RunScene::shown(ui.ResumeScorePanel));
            // The exit panel hides this button, so the case that starts there needs it shown
            // again, or the player would have no Resume to press.
            EXPECT_TRUE(RunScene::shown(ui.resumebutton));
            EXPECT_FALSE(RunScene::shown(ui.countdownpanel));
            EXPECT_EQ(w.engine.time().timeScale(), 0.0f);
            EXPECT_TRUE(w.runner->ispause);
        } else {
            EXPECT_EQ(w.engine.time().timeScale(), timeScale) << "nothing more to hold";
        }
        // Unseen time passes; coming back leaves the panel for the player to resume from.
        const float z = runnerZ(w);
        w.seconds(3.0);
        kv::AppVisibility::of(w.engine).setInBackground(false);
        w.frames(1);
        EXPECT_EQ(RunScene::shown(ui.resumePanel), c.pausePanel);
        if (c.pausePanel) {
            EXPECT_EQ(runnerZ(w), z);
            ASSERT_TRUE(w.tap(w.hud.resume));
            watchCountdown(w);
            w.frames(10);
            EXPECT_FALSE(w.runner->ispause);
            EXPECT_GT(runnerZ(w), z) << "the run goes on from where it stopped";
        }
        // The HUD stops listening with its scene.
        w.engine.loadSceneNow("Empty");
        // The app was last brought to the foreground, so this is a real change that would reach
        // any listener still registered. The HUD went with its scene, and the call has to pass
        // without it.
        kv::AppVisibility::of(w.engine).setInBackground(true);
    }
}

TEST_F(RunHud, SummaryTellsTheRunState) {
    // Fills a new object on each call, so a field left from an earlier state cannot stand in for
    // one that was not written.
    auto state = [&] {
        nlohmann::json summary;
        runflow::fillSummary(w.engine, summary);
        return summary;
    };
    EXPECT_EQ(state()["state"], "running");
    ui().pauseclicked();
    EXPECT_EQ(state()["state"], "paused");
    ui().pauseclicked();
    watchCountdown(w);
    // Three aids in store before the fall, so the 2 expected after the revive shows that exactly
    // one was spent.
    w.prefs->setInt(keys.FirstAid, 3);
    w.hit();
    w.frames(2);
    EXPECT_EQ(state()["state"], "down");
    w.seconds(1.0);
    EXPECT_EQ(state()["state"], "revive");
    w.bonus->reviveplayer();
    w.frames(1);
    const nlohmann::json after = state();
    EXPECT_EQ(after["state"], "running");
    EXPECT_EQ(after["revives"], 1);
    EXPECT_EQ(after["first_aid"], 2);
    EXPECT_EQ(after["high_score"], w.prefs->getInt(keys.High_Score, 0));
    w.seconds(8.0);
    w.hit();
    w.seconds(1.2);
    ui().NoThanks();
    w.seconds(7.2);
    EXPECT_EQ(state()["state"], "gameover");

    nlohmann::json none;
    w.engine.loadSceneNow("Empty");
    // With no run in the scene the summary must leave the state field out altogether, not write an
    // empty or old value.
    runflow::fillSummary(w.engine, none);
    EXPECT_FALSE(none.contains("state"));
}

TEST_F(RunHud, FramesAndCountdownsFormatWithoutAllocating) {
    // Warm: every text has held its widest value once.
    ui().unPause();
    watchCountdown(w);
    // Calls the HUD's two per-frame methods directly instead of running engine frames, so
    // allocations made elsewhere in the engine do not enter the count.
    auto framesAllocate = [&](int n) {
        const uint64_t before = kv::heapAllocations();
        for (int i = 0; i < n; ++i) {
            ui().Update();
            ui().OnGUI();
        }
        return kv::heapAllocations() - before;
    };
    {
        const uint64_t before = kv::heapAllocations();
        // A counter that never moved would make every zero below pass, so one known allocation is
        // made first to prove that it does.
        std::vector<int> probe(64);
        ASSERT_GT(kv::heapAllocations(), before) << "the counter counts";
    }
    EXPECT_EQ(framesAllocate(120), 0u) << "a running frame";
    // Puts the HUD into its countdown by hand, so only the counting frames are measured and not
    // the work of starting a resume.
    ui().startcounter = true;
    ui().timeLeft = 3.0f;
    EXPECT_EQ(framesAllocate(60), 0u) << "the resume countdown";
}

}  // namespace
