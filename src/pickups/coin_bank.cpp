// Coin counters shared by the body, hand and pull pickups.
#include "pickups/coin_bank.h"

#include <limits>

#include "platform/prefs/prefs_store.h"
#include "runner/ScoreScript.h"

namespace coin_bank {

void addToWallet(kv::Engine& engine, const Strings& keys, int value) {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine);
    const int stored = prefs.getInt(keys.coin, 0);
    if (stored < kWalletCeiling) prefs.setInt(keys.coin, stored + value);
}

void addToWalletUnbounded(kv::Engine& engine, const Strings& keys, int value) {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine);
    const int stored = prefs.getInt(keys.coin, 0);
    // Rewards add without a bound too, so the wallet can reach the top of an int; a wrap there
    // would turn a rich player's wallet negative.
    const int room = std::numeric_limits<int>::max() - stored;
    prefs.setInt(keys.coin, value > room ? std::numeric_limits<int>::max() : stored + value);
}

void addToRunCount(ScoreScript* score, int value) {
    if (score && score->coinscollected < ScoreScript::kRunCoinCeiling) score->coinscollected += value;
}

int valueOf(const kv::GameObject& coin) {
    if (coin.compareTag("coin")) return 1;
    if (coin.compareTag("coin2")) return 2;
    return 0;
}

}  // namespace coin_bank
