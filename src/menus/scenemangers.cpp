// Both mode buttons schedule their load on this component, so a hub replaced before the delay ends
// takes its pending loads with it.
#include "menus/scenemangers.h"

#include "ads/ad_call_guard.h"
#include "platform/device/device.h"
#include "progress/scene_names.h"

void scenemangers::Start() {
    mediation = ads::findAdService(engine());
}

void scenemangers::gameplay() {
    if (kv::GameObject* panel = loadingpanel.get()) panel->setActive(true);
    invoke("LoadScene", kModeDelay, [this] { LoadScene(); });
}

void scenemangers::ParkingJAm() {
    if (kv::GameObject* panel = loadingpanel.get()) panel->setActive(true);
    invoke("LoadScene_Parking_Jam", kModeDelay, [this] { LoadScene_Parking_Jam(); });
}

void scenemangers::LoadScene() {
    kv::GameObject* screen = loadingToGamePlay.get();
    if (!screen) {
        engine().loadScene(scene_names::kSelectionScene);
        return;
    }
    // The hub is leaving for the run: a parking load asked for meanwhile would fire while the bar
    // fills and take the player somewhere they did not choose first.
    cancelInvoke("LoadScene_Parking_Jam");
    screen->setActive(true);
}

void scenemangers::LoadScene_Parking_Jam() {
    // A mode that is not in the build list leaves the hub as it was, with its buttons usable.
    if (!engine().loadScene(scene_names::kParkingJam))
        if (kv::GameObject* panel = loadingpanel.get()) panel->setActive(false);
}

void scenemangers::BackToMainMenu() {
    engine().loadScene(scene_names::kMainMenuBuildIndex);
}

void scenemangers::BikeGame_Link() {
    kv::Device::of(engine()).openUrl(bikeGameUrl);
}

void scenemangers::showinterstail() {
    if (MediationHandler* service = ads::guardedService(engine(), mediation)) service->ShowInterstitial();
}

void scenemangers::loadinterstail() {
    if (MediationHandler* service = ads::guardedService(engine(), mediation)) service->LoadInterstitial();
}
