// What a parking win pays and counts: coins by stars (the first win of a level pays its stars, a
// better later win the difference, never more) and the parking totals the achievements read.
#pragma once

#include <string_view>

namespace kv {
class PrefsStore;
}

namespace goals {

inline constexpr int kCoinsPerStar = 10;

struct ParkingWin {
    int stars = 0;          // 1 to 3
    bool atPar = false;     // won in exactly the par
    bool usedHint = false;  // the hint was shown during the level
};

// Records a win of the level whose best stars live under `starsKey` (raised here to the new best)
// and returns the coins paid into the wallet. A stored best outside 0-3 reads as none.
int recordParkingWin(kv::PrefsStore& store, std::string_view starsKey, const ParkingWin& win);

struct ParkingTotals {
    int levelsWon = 0;
    int stars = 0;
    int coins = 0;
};
ParkingTotals parkingTotals(const kv::PrefsStore& store);

}  // namespace goals
