// LoadingScreen: the runner's main menu — play and tap-to-play, settings toggles, coin and
// first-aid counters, shop entry, rewarded-video panel, exit confirmation, store links, interstitials.
#pragma once

#include <cstdint>
#include <string>

#include "ads/MediationHandler.h"
#include "platform/core/engine.h"
#include "platform/ui/sprite.h"
#include "progress/Strings.h"

namespace kv {
class Button;
class Image;
class Text;
}  // namespace kv
class ShopManager;

class LoadingScreen : public kv::Component {
  public:
    std::string levelToLoad;
    kv::Ref<kv::GameObject> CanvasShop;
    kv::Ref<kv::Image> Bar;
    kv::Ref<kv::Text> totalcointext;
    kv::Ref<kv::Text> totalFirstAidtext;
    kv::Ref<kv::GameObject> loader;
    kv::Ref<kv::GameObject> TaptoPlay;
    kv::Ref<kv::GameObject> leaderBoard;
    kv::Ref<kv::GameObject> Videoadbutton;
    kv::Ref<kv::Button> leaderButton;
    float faketiming = 0.0f;
    float fakeincrement = 0.0f;
    Strings preferenceString;
    kv::Ref<ShopManager> shopmanager;
    kv::Ref<kv::Button> SwipeButton;
    kv::Ref<kv::Button> GyroButton;
    kv::Ref<kv::Button> MusicOnButton;
    kv::Ref<kv::Button> MusicoffButton;
    kv::Ref<kv::Button> SoundOnButton;
    kv::Ref<kv::Button> SoundOffButton;
    kv::Ref<kv::Button> ReducedMotionOnButton;
    kv::Ref<kv::Button> ReducedMotionOffButton;
    kv::Sprite ToggleButtononImage;
    kv::Sprite ToggleButtonoffImage;
    kv::Ref<kv::GameObject> settingpanel;
    kv::Ref<kv::GameObject> settingbutton;
    kv::Ref<kv::GameObject> rewardedvideopanel;
    kv::Ref<kv::GameObject> rewardedvideoadbutton;
    kv::Ref<kv::GameObject> rewardedvideoadclosebutton;
    kv::Ref<kv::Text> FirstAidText;
    int32_t StartFirstAid = 5;
    kv::Ref<MediationHandler> mediation;

    // Scene data beyond the menu's own fields: the exit confirmation the back key opens, the
    // panel shown while play waits for the hub, the two store addresses, and whether the prompt
    // starts blinking when the menu starts.
    kv::Ref<kv::GameObject> exitpanel;
    kv::Ref<kv::GameObject> playloadingpanel;
    std::string storePageUrl;
    std::string developerPageUrl;
    bool blinkPromptOnStart = false;

    static constexpr float kModeSelectionDelay = 8.0f;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr int kFrameRate = 60;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Button handlers.
    void playbutton();
    void startclick();
    void facebookManagerCloseButton();
    void shopButtonClick();
    void Showrewardedvideo();
    void settingButtonPressed();
    void soundOnPressed();
    void soundoffpressed();
    void musicOnPressed();
    void musicOffPressed();
    void SwipeButtonCicked();
    void GyroButtonClicked();
    void reducedMotionOnPressed();
    void reducedMotionOffPressed();
    void settingclosebuttonclicked();
    void ShowrewardVideoPanel();
    void ShowrewardVideocloseButton();
    void yesexit();
    void noexit();
    // The quit question, which the Back key asks on the bare menu.
    void showExitPanel();
    void rateus();
    void moreapps();
    void LoadInterstail();
    void ShowInterstail();

    // The delayed call of playbutton.
    void LoadModeSelection();

  private:
    kv::Routine BlinkText();
    void paintPair(const kv::Ref<kv::Button>& selected, const kv::Ref<kv::Button>& other);
    void muteMusic(bool mute);

    kv::Sprite swipeButtonOwnLook_{};
};
