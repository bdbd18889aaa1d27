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

// Interstitials are shown in one place only: on the hub when the player comes back to it from a
// mode (at most one per return, none before a first launch's first run); the loading panels and
// the game-over panel load one for it. The design sets no pacing in placements or the manager,
// and none is added: the choice of hosts is the pacing.
//
// The run's pause and game-over panels: the small banner on both, the medium rectangle while
// paused, an interstitial loaded when the run is over. Nothing full-screen sits on a panel of the
// running game.
void placeOnPausePanel(kv::GameObject& panel);
void placeOnGameOverPanel(kv::GameObject& panel);
// The main menu: the small banner and an interstitial loaded for the hub.
void placeOnMenu(kv::GameObject& menu);
// The loading panels of the delayed scene changes: an interstitial loaded while the player waits.
void placeOnLoadingPanel(kv::GameObject& panel);
// The hub entered from the run or the parking mode: the interstitial, the next one loaded as the
// hub goes.
void placeOnHubReturn(kv::GameObject& hub);

}  // namespace ad_scene
