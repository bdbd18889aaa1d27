// The table and its rewards (the economy they make is written in docs/economy.md).
#include "goals/achievements.h"

#include <algorithm>
#include <array>

#include "goals/goal_keys.h"
#include "goals/stored_count.h"
#include "platform/prefs/prefs_store.h"
#include "progress/wallet.h"

namespace goals {

namespace {

// Works out each achievement's state from stored counts on demand, so nothing but the claim is
// stored per achievement. statValue turns a Stat into a number, stateOf compares it with the table
// entry's target, and claiming, the totals and the reached mask all build on stateOf. Positions in
// kTable are shared knowledge: claimAchievement takes one as its index and reachedMask uses them
// as bit numbers.
constexpr int kTopGadgetLevel = 6;

// At most 32 entries fit, since reachedMask gives each a bit of a uint32_t. Renaming an id orphans
// its stored claim, so the achievement could be paid a second time. The targets 2 for
// CharactersOwned and 3 for GadgetsAtTop are the highest values statValue can return for them.
constexpr std::array<Achievement, 20> kTable{{
    {"run-500", "First steps", "Run 500 m in one run", Stat::BestDistance, 500, 50},
    {"run-2000", "Long haul", "Run 2,000 m in one run", Stat::BestDistance, 2000, 150},
    {"run-5000", "Marathon", "Run 5,000 m in one run", Stat::BestDistance, 5000, 400},
    {"coins-run-100", "Pocket money", "Collect 100 coins in one run", Stat::BestRunCoins, 100, 50},
    {"coins-run-500", "Big haul", "Collect 500 coins in one run", Stat::BestRunCoins, 500, 200},
    {"coins-1000", "Piggy bank", "Collect 1,000 coins in all", Stat::TotalCoins, 1000, 100},
    {"coins-10000", "Treasury", "Collect 10,000 coins in all", Stat::TotalCoins, 10000, 500},
    {"magnet-10", "Magnetic", "Pick up 10 magnets", Stat::Magnets, 10, 100},
    {"jetpack-10", "Frequent flyer", "Pick up 10 jetpacks", Stat::Jetpacks, 10, 100},
    {"shield-10", "Bodyguard", "Pick up 10 shields", Stat::Shields, 10, 100},
    {"revive-5", "Second wind", "Revive 5 times", Stat::Revives, 5, 100},
    {"jump-50", "Hurdler", "Jump 50 barriers", Stat::Jumped, 50, 150},
    {"slide-50", "Limbo", "Slide under 50 bars", Stat::Slid, 50, 150},
    {"both-runners", "Full cast", "Own both runners", Stat::CharactersOwned, 2, 300},
    {"gadgets-top", "Fully loaded", "Every gadget at its top level", Stat::GadgetsAtTop, 3, 1000},
    {"parking-5", "Valet", "Win 5 parking levels", Stat::ParkingWins, 5, 50},
    {"parking-30", "Lot boss", "Win 30 parking levels", Stat::ParkingWins, 30, 300},
    {"stars-50", "Star collector", "Earn 50 parking stars", Stat::ParkingStars, 50, 200},
    {"par-10", "By the book", "Win 10 levels in par", Stat::ParkingAtPar, 10, 200},
    {"no-hint-10", "No help needed", "Win 10 levels without the hint", Stat::ParkingNoHint, 10, 150},
}};

// Exactly 1 counts as owned, so a stored 2 does not; defaultValue decides for a key that was never
// written.
bool owned(const kv::PrefsStore& store, const char* key, int defaultValue) {
    return store.getInt(key, defaultValue) == 1;
}

// An out-of-range level falls back to 0, so a stored 7 does not pass for the top level.
bool atTop(const kv::PrefsStore& store, const char* key) {
    return readInRange(store, key, 0, kTopGadgetLevel, 0) == kTopGadgetLevel;
}

}  // namespace

std::span<const Achievement> achievements() {
    return kTable;
}

// The id "run-500" gives the key "Achievement run-500".
std::string claimKey(const Achievement& a) {
    return std::string(keys::kClaimedPrefix) + std::string(a.id);
}

int statValue(const kv::PrefsStore& store, Stat stat) {
    switch (stat) {
        case Stat::BestDistance:
            return readCount(store, keys::kBestDistance);
        case Stat::BestRunCoins:
            return readCount(store, keys::kBestRunCoins);
        case Stat::TotalCoins:
            return readCount(store, keys::kTotalCoins);
        case Stat::Magnets:
            return readCount(store, keys::kMagnets);
        case Stat::Jetpacks:
            return readCount(store, keys::kJetpacks);
        case Stat::Shields:
            return readCount(store, keys::kShields);
        case Stat::Revives:
            return readCount(store, keys::kRevives);
        case Stat::Jumped:
            return readCount(store, keys::kJumped);
        case Stat::Slid:
            return readCount(store, keys::kSlid);
        case Stat::CharactersOwned:
            // Jan is owned from the start unless his key says otherwise.
            return (owned(store, keys::kJanBought, 1) ? 1 : 0) + (owned(store, keys::kAvniBought, 0) ? 1 : 0);
        case Stat::GadgetsAtTop:
            // Two gadgets at the top and one below give 1 + 1 + 0 = 2, one short of the target.
            return (atTop(store, keys::kMagnetLevel) ? 1 : 0) + (atTop(store, keys::kJetpackLevel) ? 1 : 0) +
                   (atTop(store, keys::kShieldLevel) ? 1 : 0);
        case Stat::ParkingWins:
            return readCount(store, keys::kParkingWins);
        case Stat::ParkingStars:
            return readCount(store, keys::kParkingStars);
        case Stat::ParkingAtPar:
            return readCount(store, keys::kParkingAtPar);
        case Stat::ParkingNoHint:
            return readCount(store, keys::kParkingNoHint);
    }
    // Catches a value outside the enumerators. The switch has no default case, so a compiler that
    // checks enum switches can point out a new Stat left unhandled.
    return 0;
}

AchievementState stateOf(const kv::PrefsStore& store, const Achievement& a) {
    AchievementState s;
    const int value = statValue(store, a.stat);
    // Progress is capped but reached uses the raw value: 730 m against a target of 500 gives
    // progress 500 and reached true.
    s.progress = std::min(value, a.target);
    s.reached = value >= a.target;
    // Read independently of reached, so a claim stands even if the count later drops below the
    // target.
    s.claimed = readFlag(store, claimKey(a));
    return s;
}

int claimAchievement(kv::PrefsStore& store, int index) {
    if (index < 0 || index >= static_cast<int>(kTable.size())) return 0;
    const Achievement& a = kTable[static_cast<size_t>(index)];
    const AchievementState s = stateOf(store, a);
    if (!s.reached || s.claimed) return 0;
    // The ledger and the return value use what credit reports, not a.reward, so they follow what
    // the wallet says it took.
    const int paid = progress::Wallet(store).credit(a.reward);
    // This flag is what makes the next call for the same achievement return 0.
    store.setInt(claimKey(a), 1);
    addToCount(store, keys::kAchievementCoins, paid);
    return paid;
}

AchievementTotals achievementTotals(const kv::PrefsStore& store) {
    AchievementTotals t;
    for (const Achievement& a : kTable) {
        const AchievementState s = stateOf(store, a);
        t.reached += s.reached ? 1 : 0;
        t.claimed += s.claimed ? 1 : 0;
    }
    return t;
}

uint32_t reachedMask(const kv::PrefsStore& store) {
    uint32_t mask = 0;
    // Bit i belongs to kTable[i]: with entries 0 and 3 reached the mask is 1 + 8 = 9.
    for (size_t i = 0; i < kTable.size(); ++i)
        if (stateOf(store, kTable[i]).reached) mask |= 1u << i;
    return mask;
}

}  // namespace goals
