// The calls between the run and the rewarded offers, whose folders link neither the other: the
// power-up manager's video button and the Home return ask the offers for a video, and a "Revive"
// reward revives through the HUD.
#pragma once

class BonusManager;
class RewardedVideoAdz;
class uiManager;

namespace game {

// Sets the callback fields on each side; any of them may be null (that side is left alone).
void linkRunToOffers(uiManager* hud, BonusManager* bonus, RewardedVideoAdz* offers);

}  // namespace game
