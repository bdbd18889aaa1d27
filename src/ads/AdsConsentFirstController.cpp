// The hand-over counts scaled time from the moment the splash shows, so the notice can wait for
// the player as long as it takes.
#include "ads/AdsConsentFirstController.h"

#include "ads/AdmobAdsManager.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_store.h"

namespace {
constexpr const char* kConsentAdKey = "ConsentAd";
}

void AdsConsentFirstController::Awake() {
    engine().setScreenNeverSleeps(true);
}

void AdsConsentFirstController::Start() {
    engine().time().setTimeScale(1.0f);
    if (kv::PrefsStore::of(engine()).getInt(kConsentAdKey, 0) != 0) {
        UserSplashScreen();
        return;
    }
    if (auto* splash = UserSplash.get()) splash->setActive(false);
    if (auto* notice = privacyPolicySplash.get()) notice->setActive(true);
}

void AdsConsentFirstController::Okbutton() {
    UserSplashScreen();
    kv::PrefsStore::of(engine()).setInt(kConsentAdKey, 1);
}

void AdsConsentFirstController::PrivacyOpen() {
    kv::Device::of(engine()).openUrl(PrivacyLink);
}

void AdsConsentFirstController::UserSplashScreen() {
    if (auto* notice = privacyPolicySplash.get()) notice->setActive(false);
    if (auto* splash = UserSplash.get()) splash->setActive(true);
    // One hand-over: a second tap on the notice must not load the menu twice.
    if (handingOver_) return;
    handingOver_ = true;
    startRoutine(MainMenu());
}

kv::Routine AdsConsentFirstController::MainMenu() {
    co_await kv::WaitSeconds{kFirstWait};
    if (AdmobAdsManager* manager = AdmobAdsManager::Instance.get()) manager->ShowAppOpenAd();
    co_await kv::WaitSeconds{kSecondWait};
    engine().loadScene(kMenuBuildIndex);
}
