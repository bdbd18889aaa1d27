// The two coin counters a pickup adds to: the stored wallet and the run's coin count.
#pragma once

#include "platform/core/engine.h"
#include "runner/Strings.h"

class ScoreScript;

namespace coin_bank {

// Pickups of the body and the magnet hand bank only while the wallet is below this; the sum
// itself is not clipped, so a red coin at 99999998 leaves 100000000.
constexpr int kWalletCeiling = 99999999;

// Adds `value` to the stored "coin" total while it is below kWalletCeiling.
void addToWallet(kv::Engine& engine, const Strings& keys, int value);
// Adds `value` with no ceiling (the magnet pull), stopping at the largest int instead of wrapping.
void addToWalletUnbounded(kv::Engine& engine, const Strings& keys, int value);
// Adds `value` to the run's coin count while it is below the run ceiling; null score skips.
void addToRunCount(ScoreScript* score, int value);
// The value of a coin object by its tag: 1 for "coin", 2 for "coin2", 0 for anything else.
int valueOf(const kv::GameObject& coin);

}  // namespace coin_bank
