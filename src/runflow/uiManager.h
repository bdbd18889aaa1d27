// uiManager: the screen side of a run — pause panel and resume countdown, back-key exit panel,
// in-run settings, the continuous high score, game over with Replay and Home, and the revive offer.
#pragma once

#include <cstdint>
#include <functional>

#include "ads/MediationHandler.h"
#include "pickups/ReviveHud.h"
#include "platform/core/engine.h"
#include "platform/core/single_instance.h"
#include "platform/device/clock.h"
#include "platform/ui/sprite.h"
#include "progress/Strings.h"

namespace kv {
class Button;
class Image;
class Text;
}  // namespace kv
class PlayerMovement;
class ScoreScript;

class uiManager : public kv::Component, public ReviveHud {
  public:
    // The HUD of the current scene: the latest one created.
    static kv::InstanceSlot<uiManager> instance;

    kv::Ref<PlayerMovement> playerscript;
    kv::Ref<kv::GameObject> Player;
    kv::Sprite pausebuttonimage;
    // Shown on the pause button while the pause panel is open; its own sprite comes back after.
    kv::Sprite resumebuttonimage;
    float timeLeft = 3.0f;
    bool startcounter = false;
    kv::Ref<kv::Text> ResumeTimetext;
    kv::Ref<kv::Text> ResumePanelCoinText;
    kv::Ref<kv::Text> ResumePanelScoreText;
    kv::Ref<kv::Text> ResumePanelHighScoreText;
    kv::Ref<kv::Text> GameoverPanelCoinText;
    kv::Ref<kv::Text> GameoverPanelScoreText;
    kv::Ref<kv::Text> GameoverPanelHighScoreText;
    kv::Ref<kv::GameObject> ResumeScorePanel;
    kv::Ref<kv::GameObject> ResumeSettingPanel;
    kv::Ref<kv::Button> pausebutton;
    kv::Ref<kv::GameObject> countdownpanel;
    kv::Ref<kv::GameObject> ExitPanel;
    Strings preferenceString;
    kv::Ref<kv::GameObject> resumePanel;
    kv::Ref<kv::GameObject> GameOverPanel;
    // Shown on the game-over panel when the run beat the best that stood when it began.
    kv::Ref<kv::GameObject> NewBestBadge;
    kv::Ref<kv::Text> HighScore;
    kv::Ref<kv::Text> ResumeHeader2;
    kv::Ref<kv::Button> SwipeButton;
    kv::Ref<kv::Button> GyroButton;
    kv::Ref<kv::Button> MusicOnButton;
    kv::Ref<kv::Button> MusicoffButton;
    kv::Ref<kv::Button> SoundOnButton;
    kv::Ref<kv::Button> SoundOffButton;
    kv::Ref<kv::Button> ReducedMotionOnButton;
    kv::Ref<kv::Button> ReducedMotionOffButton;
    // Told of a flip of the reduced-motion choice, so the run's look follows it at once.
    std::function<void(bool)> reducedMotionChanged;
    kv::Sprite ToggleButtononImage;
    kv::Sprite ToggleButtonoffImage;
    kv::Ref<kv::GameObject> revivepanel;
    kv::Ref<kv::GameObject> transparentBackground;
    kv::Ref<kv::Text> Totalcoin;
    kv::Ref<ScoreScript> scorescript;
    Strings prefstring;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;
    kv::Ref<MediationHandler> mediation;
    // The revive-offer latch: 1 once an offer is scheduled for the current hit, 0 again after a revive.
    int32_t k = 0;
    kv::LocalDateTime dt;
    kv::Ref<kv::Text> ResumePanelHeader;
    kv::Ref<kv::GameObject> resumebutton;
    float currCountdownValue = 0.0f;

    // What the revive panel shows besides its buttons; each may be absent.
    kv::Ref<kv::Text> reviveFirstAidText;
    kv::Ref<kv::Button> reviveFirstAidButton;
    kv::Ref<kv::Button> reviveNoThanksButton;
    kv::Ref<kv::Text> reviveCountdownText;
    // The image on the pause button that carries its pause or play look; the button's own image
    // when unset.
    kv::Ref<kv::Image> pauseButtonIcon;
    // Shows the scene's 2000-coin rewarded video, set by the scene; empty when it has no offers.
    std::function<void()> showRewardedVideo;

    static constexpr float kResumeSeconds = 3.0f;
    static constexpr float kReviveOfferDelay = 1.0f;
    static constexpr float kDeclineSeconds = 7.0f;
    static constexpr int kFirstAidDefault = 100;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    // Button handlers.
    void pauseclicked();
    // Also the end of a video revive: the resume countdown runs, then play goes on.
    void unPause();
    void showPausedMenu();
    void settingButtonPressed();
    void SettingCLoseButtonPressed();
    void soundOnPressed();
    void soundoffpressed();
    void musicOnPressed();
    void musicOffPressed();
    void SwipeButtonCicked();
    void GyroButtonClicked();
    void reducedMotionOnPressed();
    void reducedMotionOffPressed();
    void ExitClicked();
    void HomeButtonPressed();
    void reloadGame();
    void loadinterstail_AD();

    // The app went to the background: a run in play, counting down or held by the exit panel
    // stops behind the pause panel, so nothing is lost unseen. Over the pause or settings panel,
    // the revive offer or game over there is nothing more to hold.
    void pauseForBackground();

    // Shows the game-over panel while the runner is down; hides it again if the runner lives.
    void ShowGameOverMenu();

    // The revive offer: the panel shown one second after a hit, its decline button, and the
    // seven seconds a declined offer stays up before the game-over panel.
    void showrevivemenu();
    void NoThanks();
    kv::Routine StartreviveCountdown(float countdownValue);

    // What a rewarded video's revive does, once its advert has closed (at once when none is up):
    // nothing while the runner is up; otherwise the power-up manager's revive (the video pays the
    // first aid it spends when none is left), then the resume countdown, or the offer again when
    // the runner could not be revived.
    void reviveByVideo();
    // A video's revive earned and waiting for its advert to close.
    bool videoReviveWaiting() const { return videoReviveWaiting_; }

    // ReviveHud, for the power-up manager's revive.
    void clearReviveLatch() override { k = 0; }
    void hideRevivePanel() override;

    // Times the runner came back after a hit in this scene, by any route.
    int revives() const { return revives_; }

  private:
    // The stored best as the run began (the HUD raises the stored one as the score passes it).
    int bestAtStart_ = 0;
    // While the revive offer or the game-over panel is up the pause button is gone.
    bool pauseBarred() const;
    bool fullScreenAdvertUp();
    void reviveByVideoNow();
    void showPauseButton(bool on);
    void storeHighScore();
    void noteRevive();
    void fillScoreTexts(kv::Text* high, kv::Text* score, kv::Text* coins);
    void setAnimatorOn(bool on);
    void setPauseLook(bool paused);
    kv::Image* pauseLook() const;
    void selectToggle(const kv::Ref<kv::Button>& selected, const kv::Ref<kv::Button>& other);
    void setLook(const kv::Ref<kv::Button>& button, const kv::Sprite& look);
    void muteTagged(const char* tag, bool mute);
    kv::Text* text(const kv::Ref<kv::Text>& ref) const { return ref.get(); }

    kv::Sprite pauseButtonNormal_{};
    kv::Sprite swipeButtonNormal_{};
    bool wasAlive_ = true;
    bool videoReviveWaiting_ = false;
    int revives_ = 0;
    int visibilityListener_ = 0;
};
