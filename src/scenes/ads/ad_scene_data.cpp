// Anchors are chosen against the run's HUD: the score, coins and pause button sit along the top
// corners and the lanes fill the middle, so the small banner goes to the bottom centre under the
// runner's feet, and the medium rectangle to the bottom-left beside the pause panel.
#include "scenes/ads/ad_scene_data.h"

#include "ads/AdmobAdsManager.h"
#include "ads/BannerAdz.h"
#include "ads/ShowMediumRectangle.h"
#include "ads/Show_Admob_InterstitialAd.h"
#include "platform/core/scene.h"

namespace ad_scene {

AdmobAdsManager& addAdManager(kv::Scene& scene) {
    auto* manager = scene.createObject("AdmobAdsManager")->addComponent<AdmobAdsManager>();
    // The local network serves every unit; the test set is the one in use.
    manager->enableTestAds = true;
    manager->enableRewardedAds = true;
    manager->bannerPos = AdPosition::Bottom;
    manager->mediumBannerPos = AdPosition::BottomLeft;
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
}

void placeOnGameOverPanel(kv::GameObject& panel) {
    panel.addComponent<BannerAdz>();
    panel.addComponent<Show_Admob_InterstitialAd>();
}

}  // namespace ad_scene
