// The splash never loads itself again: build index 0 is entered once per launch.
#include "menus/LaunchSplash.h"

void LaunchSplash::Awake() {
    engine().setScreenNeverSleeps(true);
}

void LaunchSplash::Start() {
    time().setTimeScale(1.0f);
    startRoutine(MainMenu());
}

kv::Routine LaunchSplash::MainMenu() {
    co_await kv::WaitSeconds{firstWait};
    if (offerAppOpenAd) offerAppOpenAd();
    co_await kv::WaitSeconds{secondWait};
    engine().loadScene(kMenuBuildIndex);
}
