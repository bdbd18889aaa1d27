// The run's HUD. Panels are shown and hidden by their active flag; texts are written only when a
// panel opens (and then only if their digits changed), so a running frame formats nothing.
#include "runflow/uiManager.h"

#include <cmath>

#include "ads/ad_call_guard.h"
#include "pickups/BonusManager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/app_visibility.h"
#include "progress/HomeReturnCounter.h"
#include "progress/chosen_character.h"
#include "progress/scene_names.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"
#include "widgets/looks.h"

kv::InstanceSlot<uiManager> uiManager::instance;

namespace {

constexpr const char* kPausedHeader = "Game Paused";

// Panel figures can run to nine digits; they shrink to their box rather than spill out of it.
void showFigure(kv::Text* text, long long value) {
    if (!text) return;
    text->setNumber(value);
    widgets::fitWidth(*text);
}

bool shown(const kv::Ref<kv::GameObject>& panel) {
    kv::GameObject* object = panel.get();
    return object && object->activeSelf();
}

void setShown(const kv::Ref<kv::GameObject>& panel, bool on) {
    if (kv::GameObject* object = panel.get()) object->setActive(on);
}

void setHeader(const kv::Ref<kv::Text>& header) {
    if (kv::Text* text = header.get()) text->setText(kPausedHeader);
}

}  // namespace

void uiManager::Awake() {
    instance.claim(this, kv::InstancePolicy::KeepLatest);
}

void uiManager::OnDestroy() {
    instance.release(this);
    if (visibilityListener_ != 0) kv::AppVisibility::of(engine()).removeListener(visibilityListener_);
}

void uiManager::Start() {
    mediation = ads::findAdService(engine());
    preferenceString = Strings();
    prefstring = Strings();
    bestAtStart_ = kv::PrefsStore::of(engine()).getInt(preferenceString.High_Score, 0);
    Player = progress::chosenCharacter(engine()) == progress::kAvni ? AvniGameObject : janGameObject;
    kv::GameObject* player = Player.get();
    playerscript = player ? player->getComponent<PlayerMovement>() : nullptr;
    kv::GameObject* board = engine().findWithTag(tag_names::kScoreBoard);
    scorescript = board ? board->getComponent<ScoreScript>() : nullptr;
    if (kv::Image* look = pauseLook()) pauseButtonNormal_ = look->sprite();
    if (kv::Button* swipe = SwipeButton.get())
        if (kv::Image* look = swipe->image()) swipeButtonNormal_ = look->sprite();
    PlayerMovement* runner = playerscript.get();
    wasAlive_ = !runner || runner->isAlive;
    visibilityListener_ = kv::AppVisibility::of(engine()).addListener([this](bool away) {
        if (away) pauseForBackground();
    });
}

// ---- frame ticks -------------------------------------------------------------------------

void uiManager::Update() {
    // A video's reward comes while its advert is still up; the revive waits for the player to
    // close it, so the resume countdown and the shield are not spent behind it.
    if (videoReviveWaiting_ && !fullScreenAdvertUp()) {
        videoReviveWaiting_ = false;
        reviveByVideoNow();
    }
    noteRevive();
    PlayerMovement* runner = playerscript.get();

    // The in-run settings are reached from the pause panel and stand in its place, so the key
    // leaves them alone as it does the pause panel: an exit panel over them would resume the run
    // under the settings.
    if (kv::InputSystem::of(engine()).backPressed() && !shown(revivepanel) && !shown(GameOverPanel) &&
        !shown(resumePanel) && !shown(ResumeSettingPanel) && runner && runner->isAlive) {
        setShown(transparentBackground, true);
        setShown(ExitPanel, true);
        setAnimatorOn(false);
        setShown(resumebutton, false);
        // The exit panel holds the runner through its flag alone; time runs on.
        runner->ispause = true;
    }

    if (startcounter) {
        timeLeft -= time().deltaTime();
        // Halves go to the even neighbour, the rounding the countdown's "3, 2, 1" is timed by.
        if (kv::Text* shownTime = text(ResumeTimetext))
            shownTime->setNumber(static_cast<long long>(std::nearbyint(timeLeft)));
        if (timeLeft < 1.0f) {
            setAnimatorOn(true);
            if (runner) runner->togglepause();
            setShown(countdownpanel, false);
            startcounter = false;
            timeLeft = kResumeSeconds;
        }
    }

    if (kv::Text* countdown = text(reviveCountdownText)) {
        // Shown only while a declined offer runs out.
        const bool counting = currCountdownValue > 0.0f;
        if (countdown->gameObject().activeSelf() != counting) countdown->gameObject().setActive(counting);
        if (counting) countdown->setNumber(static_cast<long long>(std::ceil(currCountdownValue)));
    }
}

void uiManager::OnGUI() {
    // Before the widgets take this frame's presses, so a panel that opened this frame already
    // has the button gone.
    showPauseButton(!pauseBarred());
    PlayerMovement* runner = playerscript.get();
    const bool alive = runner && runner->isAlive;
    const bool gameOver = shown(GameOverPanel);
    const bool revive = shown(revivepanel);
    if ((alive || gameOver) && (revive || alive)) {
        storeHighScore();
    } else if (k == 0) {
        invoke("showrevivemenu", kReviveOfferDelay, [this] { showrevivemenu(); });
        k = 1;
    }
}

void uiManager::storeHighScore() {
    ScoreScript* score = scorescript.get();
    if (!score) return;
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    if (prefs.getInt(preferenceString.High_Score, 0) < score->currentScore)
        prefs.setInt(preferenceString.High_Score, score->currentScore);
}

void uiManager::noteRevive() {
    PlayerMovement* runner = playerscript.get();
    if (!runner) return;
    if (runner->isAlive && !wasAlive_) {
        ++revives_;
        // A revive that comes after a declined offer ran out (a late video reward) must not leave
        // the game-over panel over a running game.
        ShowGameOverMenu();
    }
    wasAlive_ = runner->isAlive;
}

// ---- pause and resume --------------------------------------------------------------------

bool uiManager::pauseBarred() const {
    // Over the revive offer a pause would stop the decline countdown behind a panel the player
    // cannot see, and after game over there is nothing left to pause.
    return shown(revivepanel) || shown(GameOverPanel);
}

void uiManager::showPauseButton(bool on) {
    kv::Button* pause = pausebutton.get();
    if (pause && pause->gameObject().activeSelf() != on) pause->gameObject().setActive(on);
}

void uiManager::pauseclicked() {
    if (pauseBarred()) return;
    timeLeft = kResumeSeconds;
    setShown(transparentBackground, true);
    PlayerMovement* runner = playerscript.get();
    if (!runner) return;
    if (!runner->ispause) {
        setPauseLook(true);
        setHeader(ResumePanelHeader);
        setHeader(ResumeHeader2);
        setShown(resumePanel, true);
        // The exit panel and game over hide it; a pause panel always offers its way back.
        setShown(resumebutton, true);
        fillScoreTexts(text(ResumePanelHighScoreText), text(ResumePanelScoreText), text(ResumePanelCoinText));
        // The pose stands still until the countdown ends, as it does behind the exit panel: a jump
        // that played on through the countdown landed the runner in whatever it was clearing.
        setAnimatorOn(false);
        time().setTimeScale(0.0f);
        runner->togglepause();
    } else {
        if (shown(ExitPanel)) {
            time().setTimeScale(1.0f);
            setShown(ExitPanel, false);
        }
        if (shown(resumePanel)) setShown(resumePanel, false);
        // The settings are reached from the pause panel and stand in its place.
        setShown(ResumeSettingPanel, false);
        // Play is coming back: the countdown shows over the street, as after the Resume button.
        setShown(transparentBackground, false);
        startcounter = true;
        setShown(countdownpanel, true);
        setPauseLook(false);
        runner->ispause = true;
        time().setTimeScale(1.0f);
    }
}

void uiManager::unPause() {
    timeLeft = kResumeSeconds;
    if (shown(ExitPanel)) {
        setShown(resumebutton, true);
        setShown(ExitPanel, false);
        setShown(transparentBackground, false);
    }
    if (shown(resumePanel)) {
        setShown(resumePanel, false);
        setShown(transparentBackground, false);
    }
    startcounter = true;
    setShown(revivepanel, false);
    setShown(countdownpanel, true);
    setPauseLook(false);
    if (PlayerMovement* runner = playerscript.get()) runner->ispause = true;
    time().setTimeScale(1.0f);
}

void uiManager::showPausedMenu() {
    setShown(transparentBackground, true);
    setShown(ResumeSettingPanel, false);
    setShown(revivepanel, false);
    setPauseLook(true);
    setHeader(ResumePanelHeader);
    setHeader(ResumeHeader2);
    setShown(resumePanel, true);
    setShown(resumebutton, true);
    setShown(ResumeScorePanel, true);
    fillScoreTexts(text(ResumePanelHighScoreText), text(ResumePanelScoreText), text(ResumePanelCoinText));
    setAnimatorOn(false);
    time().setTimeScale(0.0f);
    if (PlayerMovement* runner = playerscript.get()) runner->ispause = true;
}

void uiManager::pauseForBackground() {
    PlayerMovement* runner = playerscript.get();
    if (!runner || !runner->isAlive || pauseBarred()) return;
    if (shown(resumePanel) || shown(ResumeSettingPanel)) return;
    // A countdown under way starts again from 3 when the player resumes.
    startcounter = false;
    timeLeft = kResumeSeconds;
    setShown(countdownpanel, false);
    setShown(ExitPanel, false);
    showPausedMenu();
}

void uiManager::fillScoreTexts(kv::Text* high, kv::Text* score, kv::Text* coins) {
    showFigure(high, kv::PrefsStore::of(engine()).getInt(preferenceString.High_Score, 0));
    kv::GameObject* board = engine().findWithTag(tag_names::kScoreBoard);
    ScoreScript* scores = board ? board->getComponent<ScoreScript>() : nullptr;
    if (!scores) return;
    showFigure(score, scores->currentScore);
    showFigure(coins, scores->coinscollected);
}

// ---- settings ----------------------------------------------------------------------------

void uiManager::settingButtonPressed() {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    if (prefs.getInt(preferenceString.sound, 1) == 1)
        selectToggle(SoundOnButton, SoundOffButton);
    else
        selectToggle(SoundOffButton, SoundOnButton);
    if (prefs.getInt(preferenceString.music, 1) == 1)
        selectToggle(MusicOnButton, MusicoffButton);
    else
        selectToggle(MusicoffButton, MusicOnButton);
    if (prefs.getInt(preferenceString.control, 1) == 1)
        selectToggle(SwipeButton, GyroButton);
    else
        selectToggle(GyroButton, SwipeButton);
    if (prefs.getInt(preferenceString.reducedMotion, 0) == 1)
        selectToggle(ReducedMotionOnButton, ReducedMotionOffButton);
    else
        selectToggle(ReducedMotionOffButton, ReducedMotionOnButton);
    setShown(ResumeScorePanel, false);
    setShown(resumePanel, false);
    setShown(ResumeSettingPanel, true);
}

void uiManager::SettingCLoseButtonPressed() {
    setShown(ResumeSettingPanel, false);
    setShown(resumePanel, true);
    // The panel comes back whole: its figures did not change while the settings were open.
    setShown(ResumeScorePanel, true);
}

void uiManager::soundOnPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.sound, 1);
    if (PlayerMovement* runner = playerscript.get()) runner->SetAudioMute(false);
    muteTagged(tag_names::kGameSound, false);
    selectToggle(SoundOnButton, SoundOffButton);
}

void uiManager::soundoffpressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.sound, 0);
    if (PlayerMovement* runner = playerscript.get()) runner->SetAudioMute(true);
    muteTagged(tag_names::kGameSound, true);
    selectToggle(SoundOffButton, SoundOnButton);
}

void uiManager::musicOnPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.music, 1);
    muteTagged(tag_names::kMusicManager, false);
    selectToggle(MusicOnButton, MusicoffButton);
}

void uiManager::musicOffPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.music, 0);
    muteTagged(tag_names::kMusicManager, true);
    selectToggle(MusicoffButton, MusicOnButton);
}

void uiManager::SwipeButtonCicked() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.control, 1);
    if (PlayerMovement* runner = playerscript.get()) runner->changeControl(1);
    selectToggle(SwipeButton, GyroButton);
}

void uiManager::GyroButtonClicked() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.control, 0);
    if (PlayerMovement* runner = playerscript.get()) runner->changeControl(0);
    setLook(GyroButton, ToggleButtononImage);
    setLook(SwipeButton, swipeButtonNormal_);
}

void uiManager::reducedMotionOnPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.reducedMotion, 1);
    if (reducedMotionChanged) reducedMotionChanged(true);
    selectToggle(ReducedMotionOnButton, ReducedMotionOffButton);
}

void uiManager::reducedMotionOffPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.reducedMotion, 0);
    if (reducedMotionChanged) reducedMotionChanged(false);
    selectToggle(ReducedMotionOffButton, ReducedMotionOnButton);
}

void uiManager::selectToggle(const kv::Ref<kv::Button>& selected, const kv::Ref<kv::Button>& other) {
    setLook(selected, ToggleButtononImage);
    setLook(other, ToggleButtonoffImage);
}

void uiManager::setLook(const kv::Ref<kv::Button>& button, const kv::Sprite& look) {
    if (kv::Button* b = button.get())
        if (kv::Image* image = b->image()) image->setSprite(look);
}

void uiManager::muteTagged(const char* tag, bool mute) {
    kv::GameObject* object = engine().findWithTag(tag);
    if (kv::AudioSource* source = object ? object->getComponent<kv::AudioSource>() : nullptr)
        source->setMute(mute);
}

void uiManager::setAnimatorOn(bool on) {
    kv::GameObject* player = Player.get();
    if (kv::Animator* animator = player ? player->getComponent<kv::Animator>() : nullptr)
        animator->setEnabled(on);
}

kv::Image* uiManager::pauseLook() const {
    if (kv::Image* icon = pauseButtonIcon.get()) return icon;
    kv::Button* pause = pausebutton.get();
    return pause ? pause->image() : nullptr;
}

void uiManager::setPauseLook(bool paused) {
    if (kv::Image* look = pauseLook()) look->setSprite(paused ? resumebuttonimage : pauseButtonNormal_);
}

// ---- game over and leaving ---------------------------------------------------------------

void uiManager::ShowGameOverMenu() {
    PlayerMovement* runner = playerscript.get();
    const bool alive = runner && runner->isAlive;
    if (!alive && !shown(GameOverPanel)) {
        setShown(transparentBackground, true);
        setShown(revivepanel, false);
        setShown(resumebutton, false);
        setShown(GameOverPanel, true);
        kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
        ScoreScript* score = scorescript.get();
        showFigure(text(GameoverPanelScoreText), score ? score->currentScore : 0);
        showFigure(text(GameoverPanelHighScoreText), prefs.getInt(preferenceString.High_Score, 0));
        showFigure(text(GameoverPanelCoinText), score ? score->coinscollected : 0);
        showFigure(text(Totalcoin), progress::Wallet::of(engine()).balance());
        setShown(NewBestBadge, score && score->currentScore > bestAtStart_);
    } else if (alive && shown(GameOverPanel)) {
        setShown(GameOverPanel, false);
    }
}

void uiManager::ExitClicked() {
    engine().quit();
}

void uiManager::reloadGame() {
    // Replay is offered on the pause panel, where time stands still; the new run must not.
    if (time().timeScale() == 0.0f) time().setTimeScale(1.0f);
    if (kv::Scene* scene = engine().activeScene()) engine().loadScene(scene->name());
}

void uiManager::HomeButtonPressed() {
    kv::Device& device = kv::Device::of(engine());
    dt = device.now();
    if (time().timeScale() == 0.0f) time().setTimeScale(1.0f);
    // The counter dates this return by the moment the button was pressed.
    const kv::FixedClock pressedAt(dt);
    HomeReturnCounter::countReturn(kv::PrefsStore::of(engine()), pressedAt, showRewardedVideo);
    engine().loadScene(scene_names::kModeSelection);
}

void uiManager::loadinterstail_AD() {
    if (MediationHandler* service = ads::guardedService(engine(), mediation)) service->LoadInterstitial();
}

// ---- revive offer ------------------------------------------------------------------------

bool uiManager::fullScreenAdvertUp() {
    MediationHandler* service = ads::liveService(mediation);
    return service && service->IsFullScreenAdShowing();
}

void uiManager::reviveByVideo() {
    if (fullScreenAdvertUp()) {
        videoReviveWaiting_ = true;
        return;
    }
    reviveByVideoNow();
}

void uiManager::reviveByVideoNow() {
    PlayerMovement* runner = playerscript.get();
    // A runner already back on its feet has nothing to revive: no first aid spent, no pause.
    if (runner && runner->isAlive) return;
    if (BonusManager* bonus = BonusManager::instance.get()) {
        kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
        // The video is the first aid: with the stock empty it pays the one the revive spends.
        if (prefs.getInt(preferenceString.FirstAid, kFirstAidDefault) <= 0)
            prefs.setInt(preferenceString.FirstAid, 1);
        bonus->reviveplayer();
    }
    if (runner && !runner->isAlive) {
        // Nothing could revive the runner: the offer comes back rather than a countdown over a
        // fallen runner with no panel to leave by.
        showrevivemenu();
        return;
    }
    unPause();
}

void uiManager::showrevivemenu() {
    if (shown(revivepanel) && shown(GameOverPanel)) return;
    setShown(transparentBackground, true);
    setShown(revivepanel, true);
    const int firstAid = kv::PrefsStore::of(engine()).getInt(preferenceString.FirstAid, kFirstAidDefault);
    showFigure(text(reviveFirstAidText), firstAid);
    if (kv::Button* b = reviveFirstAidButton.get()) b->interactable = firstAid > 0;
    if (kv::Button* b = reviveNoThanksButton.get()) b->interactable = true;
}

void uiManager::NoThanks() {
    // One decline per offer: a second press would restart the shared countdown value.
    if (kv::Button* b = reviveNoThanksButton.get()) b->interactable = false;
    startRoutine(StartreviveCountdown(kDeclineSeconds));
}

kv::Routine uiManager::StartreviveCountdown(float countdownValue) {
    const int revivesAtDecline = revives_;
    setShown(GameOverPanel, false);
    currCountdownValue = countdownValue;
    while (currCountdownValue > 0.0f) {
        co_await kv::WaitSeconds{1.0f};
        currCountdownValue -= 1.0f;
    }
    noteRevive();
    // A revive taken while this decline ran settled the hit; if the runner has been hit again
    // since, the offer on screen belongs to that hit and this countdown must not close it.
    if (revives_ != revivesAtDecline) co_return;
    setShown(revivepanel, false);
    ShowGameOverMenu();
}

void uiManager::hideRevivePanel() {
    setShown(revivepanel, false);
    setShown(transparentBackground, false);
}
