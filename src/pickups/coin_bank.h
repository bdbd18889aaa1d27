// What the run's pickups bank: the wallet ceiling of the body and the hand, the run's coin count,
// and a coin's value by its tag. The stored wallet itself is progress::Wallet.
#pragma once

#include "platform/core/engine.h"

class ScoreScript;

namespace coin_bank {

// Pickups of the body and the magnet hand bank only while the wallet is below this; the sum
// itself is not clipped, so a red coin at 99999998 leaves 100000000.
constexpr int kWalletCeiling = 99999999;

// Adds `value` to the run's coin count while it is below the run ceiling; null score skips.
void addToRunCount(ScoreScript* score, int value);
// The value of a coin object by its tag: 1 for "coin", 2 for "coin2", 0 for anything else.
int valueOf(const kv::GameObject& coin);

}  // namespace coin_bank
