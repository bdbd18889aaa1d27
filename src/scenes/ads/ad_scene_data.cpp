// Anchors are chosen against the run's HUD: the score, the pause button and the coins take the top
// edge and the three lanes the middle of the bottom edge, so the small banner (up through the run
// once loaded) sits in the bottom-left corner over the pavement, and the medium rectangle in the
// bottom-right corner beside the pause and game-over panels.
#include "scenes/ads/ad_scene_data.h"

#include "ads/AdmobAdsManager.h"
#include "ads/BannerAdz.h"
#include "ads/Loadinterstail.h"
#include "ads/ShowMediumRectangle.h"
#include "ads/Show_Admob_InterstitialAd.h"
#include "platform/adnetwork/ad_types.h"
#include "platform/core/scene.h"
#include "widgets/clear_of_corner.h"

namespace ad_scene {

AdmobAdsManager& addAdManager(kv::Scene& scene) {
    auto* manager = scene.createObject("AdmobAdsManager")->addComponent<AdmobAdsManager>();
    // The local network serves every unit; the test set is the one in use.
    manager->enableTestAds = true;
    manager->enableRewardedAds = true;
    manager->bannerPos = AdPosition::BottomLeft;
    manager->mediumBannerPos = AdPosition::BottomRight;
    manager->_BannerSize = AdmobAdsManager::BannerSize::Small;
    manager->TestAdmob_ID = {"kestrova-test-app", "test/banner",   "test/medium-rectangle",
                             "test/interstitial", "test/rewarded", "test/app-open"};
    manager->AndroidAdmob_ID = {"kestrova-app",          "kestrova/banner",   "kestrova/medium-rectangle",
                                "kestrova/interstitial", "kestrova/rewarded", "kestrova/app-open"};
    return *manager;
}

void placeOnPausePanel(kv::GameObject& panel) {
    panel.addComponent<BannerAdz>();
    panel.addComponent<ShowMediumRectangle>();
    // On a screen too narrow for the panel and the rectangle side by side (4:3), the panel gives way.
    auto* aside = panel.addComponent<widgets::ClearOfCorner>();
    aside->corner = {1.0f, 0.0f};  // the medium rectangle's corner, as the manager anchors it
    const kv::adnet::AdSize medium = kv::adnet::AdSize::mediumRectangle();
    aside->box = {static_cast<float>(medium.width), static_cast<float>(medium.height)};
}

void placeOnMenu(kv::GameObject& menu) {
    menu.addComponent<BannerAdz>();
    menu.addComponent<Loadinterstail>();
}

void placeOnLoadingPanel(kv::GameObject& panel) {
    panel.addComponent<Loadinterstail>();
}

void placeOnGameOverPanel(kv::GameObject& panel) {
    panel.addComponent<BannerAdz>();
    panel.addComponent<Loadinterstail>();
}

void placeOnHubReturn(kv::GameObject& hub) {
    kv::GameObject* host = hub.scene().createObject("ReturnFromMode", &hub);
    host->addComponent<Show_Admob_InterstitialAd>();
}

}  // namespace ad_scene
