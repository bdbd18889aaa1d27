// Coins, power-up pickups and the power-up visuals worn by the runner.
#pragma once

#include "content/model.h"

namespace content {

// Pickups are centred on their own origin (the track lifts them to hand height).
Model buildGoldCoin();  // round coin with a raised rim and a star, its faces towards ±Z
Model buildRedCoin();   // faceted ruby with a gold girdle, standing on its point
Model buildMagnet();    // horseshoe magnet
Model buildJetpack();   // twin tanks on a back plate
Model buildShield();    // heater shield with a star

// Visuals shown on the runner while a power-up is on.
Model buildShieldBubble();  // translucent sphere around the whole body, centred at hip height
Model buildMagnetHand();    // a small magnet held in the right hand ("handR" socket)
Model buildJetpackWorn();   // the jetpack sized for the "back" socket, nozzles down; sockets "nozzleL/R"
Model buildJetFlame();      // exhaust flame pointing down from the nozzle, unlit
Model buildCoinFlare();     // star-shaped flash at a pickup, unlit

}  // namespace content
