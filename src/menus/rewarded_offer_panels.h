// The rewarded offers as scene data: the confirm panel with its countdown, the loading indicator
// with a way off it, the offer component, and the revive panel's video button bound to it.
#pragma once

namespace kv {
class Button;
class GameObject;
}  // namespace kv
class ConfirmPanel;
class RewardedVideoAdz;

namespace menus {

struct RewardedOfferPanels {
    RewardedVideoAdz* offers = nullptr;
    kv::GameObject* confirm = nullptr;  // CnfrmPanel, carries the ConfirmPanel countdown
    ConfirmPanel* countdown = nullptr;
    kv::Button* watch = nullptr;        // CnfrmBtn
    kv::Button* notNow = nullptr;       // closes the confirm panel
    kv::GameObject* loading = nullptr;  // RewardedLoading
    kv::Button* cancel = nullptr;       // leaves the loading indicator
    kv::GameObject* noVideoNotice = nullptr;
};

// Builds under `canvasRoot` (a canvas object), drawn above what it already holds; inside the
// scene's build. `reviveVideo`, when given, opens the "Revive" offer.
RewardedOfferPanels buildRewardedOfferPanels(kv::GameObject& canvasRoot, kv::Button* reviveVideo);

}  // namespace menus
