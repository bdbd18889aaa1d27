// The run-side coin rules shared by the body, hand and pull pickups.
#include "pickups/coin_bank.h"

#include "progress/tag_names.h"
#include "runner/ScoreScript.h"

namespace coin_bank {

void addToRunCount(ScoreScript* score, int value) {
    if (score && score->coinscollected < ScoreScript::kRunCoinCeiling) score->coinscollected += value;
}

int valueOf(const kv::GameObject& coin) {
    if (coin.compareTag(tag_names::kCoin)) return 1;
    if (coin.compareTag(tag_names::kCoin2)) return 2;
    return 0;
}

}  // namespace coin_bank
