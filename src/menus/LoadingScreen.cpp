// The menu paints toggles from the store when the settings open, and each press repaints only its
// own pair, so a pair always shows what the store holds for it.
#include "menus/LoadingScreen.h"

#include <algorithm>

#include "ads/ad_call_guard.h"
#include "menus/RewardedVideoAdz.h"
#include "menus/ShopManager.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/scene_names.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"

namespace {
// Scene references may be left empty; an empty one is skipped, so a menu without some panel still
// works.
void setShown(const kv::Ref<kv::GameObject>& object, bool shown) {
    if (kv::GameObject* o = object.get()) o->setActive(shown);
}
void setLook(const kv::Ref<kv::Button>& button, const kv::Sprite& look) {
    if (kv::Button* b = button.get())
        if (kv::Image* image = b->image()) image->setSprite(look);
}
}  // namespace

// The swipe button's sprite has to be kept before any toggle is painted, since painting overwrites
// it and GyroButtonClicked needs the original.
void LoadingScreen::Awake() {
    mediation = ads::findAdService(engine());
    if (kv::Button* swipe = SwipeButton.get())
        if (kv::Image* image = swipe->image()) swipeButtonOwnLook_ = image->sprite();
}

void LoadingScreen::Start() {
    // A scale left at 0 by an earlier scene would hold up the delayed scene load and the blinking
    // prompt, which both run on scaled time.
    time().setTimeScale(1.0f);
    engine().setTargetFrameRate(kFrameRate);
    preferenceString = Strings();
    // Only a stored 0 mutes. With nothing stored the music counts as on and the source is left as
    // it is.
    if (kv::PrefsStore::of(engine()).getInt(preferenceString.music, 1) == 0) muteMusic(true);
    if (blinkPromptOnStart) facebookManagerCloseButton();
}

// Both counters are read afresh each frame, so coins or first aid changed by other code show
// without a call to this menu.
void LoadingScreen::Update() {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    // Until a count has been stored, the starting stock is shown, 5 unless the scene sets another.
    const int firstAid = prefs.getInt(preferenceString.FirstAid, StartFirstAid);
    if (kv::Text* t = FirstAidText.get()) t->setNumber(firstAid);
    if (kv::Text* t = totalFirstAidtext.get()) t->setNumber(firstAid);
    // A damaged negative total shows as an empty wallet rather than a debt.
    if (kv::Text* t = totalcointext.get())
        t->setNumber(std::max(0, progress::Wallet::of(engine()).balance()));
}

void LoadingScreen::showExitPanel() {
    setShown(exitpanel, true);
}

// Shows the waiting panel at once and leaves the scene 8 scaled seconds later through
// LoadModeSelection.
void LoadingScreen::playbutton() {
    setShown(playloadingpanel, true);
    invoke("LoadModeSelection", kModeSelectionDelay, [this] { LoadModeSelection(); });
}

void LoadingScreen::LoadModeSelection() {
    engine().loadScene(scene_names::kModeSelection);
}

// Unlike playbutton, this asks for its scene straight away. The menu's own controls are hidden
// first, so only the loader is left in their place.
void LoadingScreen::startclick() {
    setShown(TaptoPlay, false);
    setShown(loader, true);
    // A fixed half-full bar; nothing here moves it with the loading.
    if (kv::Image* bar = Bar.get()) bar->setFillAmount(0.5f);
    setShown(leaderBoard, false);
    setShown(settingbutton, false);
    setShown(Videoadbutton, false);
    engine().loadScene(scene_names::kSelectionScene);
}

// Brings up the tap-to-play prompt and starts its blinking. Start calls it too when
// blinkPromptOnStart is set.
void LoadingScreen::facebookManagerCloseButton() {
    startRoutine(BlinkText());
    setShown(TaptoPlay, true);
}

// Has no end of its own. One cycle takes a second, half hidden and half shown, and stands still
// while the time scale is 0.
kv::Routine LoadingScreen::BlinkText() {
    for (;;) {
        setShown(TaptoPlay, false);
        co_await kv::WaitSeconds{kBlinkSeconds};
        setShown(TaptoPlay, true);
        co_await kv::WaitSeconds{kBlinkSeconds};
    }
}

// The shop, settings and rewarded-video panels take turns: opening one hides the other two, or the
// one that could be over it.
void LoadingScreen::shopButtonClick() {
    setShown(rewardedvideopanel, false);
    setShown(settingpanel, false);
    setShown(CanvasShop, true);
    if (ShopManager* shop = shopmanager.get()) shop->GadgetSelectionPanelButtonClicked();
}

// Goes through the shared instance slot, so the press does nothing when no RewardedVideoAdz holds
// it.
void LoadingScreen::Showrewardedvideo() {
    if (RewardedVideoAdz* offers = RewardedVideoAdz::instance.get()) offers->ShowRewarded();
}

// Paints all four pairs before the player can press one. In each pair a stored 1 picks the first
// button and any other value the second.
void LoadingScreen::settingButtonPressed() {
    setShown(CanvasShop, false);
    setShown(settingpanel, true);
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    const bool sound = prefs.getInt(preferenceString.sound, 1) == 1;
    paintPair(sound ? SoundOnButton : SoundOffButton, sound ? SoundOffButton : SoundOnButton);
    const bool music = prefs.getInt(preferenceString.music, 1) == 1;
    paintPair(music ? MusicOnButton : MusicoffButton, music ? MusicoffButton : MusicOnButton);
    // One key holds the choice of control: 1 is swipe, 0 is gyro, and swipe is the default.
    const bool swipe = prefs.getInt(preferenceString.control, 1) == 1;
    paintPair(swipe ? SwipeButton : GyroButton, swipe ? GyroButton : SwipeButton);
    // The default here is 0, unlike the three settings above, so reduced motion is off until the
    // player asks for it.
    const bool calm = prefs.getInt(preferenceString.reducedMotion, 0) == 1;
    paintPair(calm ? ReducedMotionOnButton : ReducedMotionOffButton,
              calm ? ReducedMotionOffButton : ReducedMotionOnButton);
}

// Sets both buttons together, so a pair never shows two selected looks. The order of the arguments
// decides which button is lit.
void LoadingScreen::paintPair(const kv::Ref<kv::Button>& selected, const kv::Ref<kv::Button>& other) {
    setLook(selected, ToggleButtononImage);
    setLook(other, ToggleButtonoffImage);
}

// Changes the stored setting and the buttons only; no audio source is touched here, whereas the
// music handlers also mute or unmute theirs.
void LoadingScreen::soundOnPressed() {
    paintPair(SoundOnButton, SoundOffButton);
    kv::PrefsStore::of(engine()).setInt(preferenceString.sound, 1);
}

void LoadingScreen::soundoffpressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.sound, 0);
    paintPair(SoundOffButton, SoundOnButton);
}

// The running source is changed for now and the stored value for later, because Start reads it to
// mute the music again.
void LoadingScreen::musicOnPressed() {
    muteMusic(false);
    kv::PrefsStore::of(engine()).setInt(preferenceString.music, 1);
    paintPair(MusicOnButton, MusicoffButton);
}

void LoadingScreen::musicOffPressed() {
    muteMusic(true);
    kv::PrefsStore::of(engine()).setInt(preferenceString.music, 0);
    paintPair(MusicoffButton, MusicOnButton);
}

void LoadingScreen::SwipeButtonCicked() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.control, 1);
    paintPair(SwipeButton, GyroButton);
}

// Paints its two buttons one by one, since paintPair would give the swipe button the "off" sprite.
void LoadingScreen::GyroButtonClicked() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.control, 0);
    setLook(GyroButton, ToggleButtononImage);
    // The swipe button goes back to the look the scene gave it, not to the "off" look.
    setLook(SwipeButton, swipeButtonOwnLook_);
}

void LoadingScreen::reducedMotionOnPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.reducedMotion, 1);
    paintPair(ReducedMotionOnButton, ReducedMotionOffButton);
}

void LoadingScreen::reducedMotionOffPressed() {
    kv::PrefsStore::of(engine()).setInt(preferenceString.reducedMotion, 0);
    paintPair(ReducedMotionOffButton, ReducedMotionOnButton);
}

void LoadingScreen::settingclosebuttonclicked() {
    setShown(settingpanel, false);
}

// Hides the shop and the settings so that the offer panel stands alone.
void LoadingScreen::ShowrewardVideoPanel() {
    setShown(rewardedvideopanel, true);
    setShown(CanvasShop, false);
    setShown(settingpanel, false);
}

// Hides all three panels, which returns the player to the bare menu whichever one was open.
void LoadingScreen::ShowrewardVideocloseButton() {
    setShown(rewardedvideopanel, false);
    setShown(CanvasShop, false);
    setShown(settingpanel, false);
}

void LoadingScreen::yesexit() {
    engine().quit();
}

void LoadingScreen::noexit() {
    setShown(exitpanel, false);
}

void LoadingScreen::rateus() {
    kv::Device::of(engine()).openUrl(storePageUrl);
}

void LoadingScreen::moreapps() {
    kv::Device::of(engine()).openUrl(developerPageUrl);
}

// The service is looked up in Awake but checked again at each press. When the guard gives null,
// the press is dropped.
void LoadingScreen::LoadInterstail() {
    if (MediationHandler* service = ads::guardedService(engine(), mediation)) service->LoadInterstitial();
}

void LoadingScreen::ShowInterstail() {
    if (MediationHandler* service = ads::guardedService(engine(), mediation)) service->ShowInterstitial();
}

// Finds the music object by tag at each call, so no reference to it is kept here. If the object or
// its audio source is absent nothing is muted, yet the callers still store the player's choice.
void LoadingScreen::muteMusic(bool mute) {
    kv::GameObject* music = engine().findWithTag(tag_names::kMusicManager);
    if (!music) return;
    if (auto* source = music->getComponent<kv::AudioSource>()) source->setMute(mute);
}
