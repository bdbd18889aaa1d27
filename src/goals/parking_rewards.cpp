// Stars are paid as the best per level rises, so replaying a level for the same stars pays nothing.
#include "goals/parking_rewards.h"

#include <algorithm>

#include "goals/goal_keys.h"
#include "goals/stored_count.h"
#include "platform/prefs/prefs_store.h"
#include "progress/wallet.h"

namespace goals {

int recordParkingWin(kv::PrefsStore& store, std::string_view starsKey, const ParkingWin& win) {
    const int stars = std::clamp(win.stars, 0, 3);
    const int before = readInRange(store, starsKey, 0, 3, 0);
    addToCount(store, keys::kParkingWins, 1);
    if (win.atPar) addToCount(store, keys::kParkingAtPar, 1);
    if (!win.usedHint) addToCount(store, keys::kParkingNoHint, 1);
    if (stars <= before) {
        // A damaged best is put right, paying nothing for it.
        if (store.getInt(starsKey, 0) != before) store.setInt(starsKey, before);
        return 0;
    }
    store.setInt(starsKey, stars);
    addToCount(store, keys::kParkingStars, stars - before);
    const int paid = progress::Wallet(store).credit((stars - before) * kCoinsPerStar);
    addToCount(store, keys::kParkingCoins, paid);
    return paid;
}

ParkingTotals parkingTotals(const kv::PrefsStore& store) {
    return {readCount(store, keys::kParkingWins), readCount(store, keys::kParkingStars),
            readCount(store, keys::kParkingCoins)};
}

}  // namespace goals
