// The achievements: a fixed table of goals over both modes, each reached when a stored count meets
// its target and paid once through the wallet when the player claims it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {
class PrefsStore;
}

namespace goals {

enum class Stat {
    BestDistance,
    BestRunCoins,
    TotalCoins,
    Magnets,
    Jetpacks,
    Shields,
    Revives,
    Jumped,
    Slid,
    CharactersOwned,
    GadgetsAtTop,
    ParkingWins,
    ParkingStars,
    ParkingAtPar,
    ParkingNoHint,
};

struct Achievement {
    std::string_view id;  // stable: the claim is stored under it
    std::string_view title;
    std::string_view goal;  // what to do, as the tab shows it
    Stat stat;
    int target;
    int reward;  // coins
};

// Every achievement, in the order the tab shows them.
std::span<const Achievement> achievements();

// The stored value of a stat, read defensively (a negative count is 0, a gadget level outside 0-6
// or a bought flag other than 1 counts as none).
int statValue(const kv::PrefsStore& store, Stat stat);

struct AchievementState {
    int progress = 0;  // the stat, at most the target
    bool reached = false;
    bool claimed = false;
};
AchievementState stateOf(const kv::PrefsStore& store, const Achievement& a);

// Pays a reached, unclaimed achievement: its reward into the wallet, its claim and the ledger of
// claimed coins, all in the same frame's writes, so a kill leaves all three or none. Returns the
// coins paid (0: not reached, already claimed, or no such index).
int claimAchievement(kv::PrefsStore& store, int index);

struct AchievementTotals {
    int reached = 0;
    int claimed = 0;
};
AchievementTotals achievementTotals(const kv::PrefsStore& store);
// One bit per achievement (index order) that is reached now; the toast compares two of them.
uint32_t reachedMask(const kv::PrefsStore& store);

std::string claimKey(const Achievement& a);

}  // namespace goals
