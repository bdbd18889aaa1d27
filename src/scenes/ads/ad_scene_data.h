// The ads' scene data: the ad manager's object with its identifier sets, anchors and sizes, and
// which panels carry which ad placement.
#pragma once

namespace kv {
class GameObject;
class Scene;
}  // namespace kv

class AdmobAdsManager;

namespace ad_scene {

// The ad manager as the launch scene holds it; it keeps itself across scene loads.
AdmobAdsManager& addAdManager(kv::Scene& scene);

// The run's pause and game-over panels: the small banner on both, the medium rectangle while
// paused, an interstitial when the run is over. Nothing full-screen sits on a panel of the running game.
void placeOnPausePanel(kv::GameObject& panel);
// The main menu: the small banner and an interstitial loaded for the waits that follow.
void placeOnMenu(kv::GameObject& menu);
// The loading panels of the delayed scene changes: an interstitial while the player waits, the
// next one loaded as the panel goes.
void placeOnLoadingPanel(kv::GameObject& panel);
void placeOnGameOverPanel(kv::GameObject& panel);

}  // namespace ad_scene
