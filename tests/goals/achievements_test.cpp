// Achievements: reached from the stored counts, read defensively, and paid once through the wallet
// with the claim and the ledger written together.
#include "goals/achievements.h"

#include <climits>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "goals/goal_keys.h"
#include "platform/prefs/prefs_store.h"

namespace {

// The tests that touch saved data write raw counts into a fresh in-memory store, call the goals
// functions on it, then read the store back, so none depends on what another left. A claim is made
// by position in the achievement table and a reached bit sits at that same position, but the paid
// flag is stored under the achievement's own claim key. The tests therefore name an achievement by
// id and turn it into its current position here. An id that is not in the table gives -1.
int indexOf(std::string_view id) {
    const auto table = goals::achievements();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id) return static_cast<int>(i);
    return -1;
}

TEST(Achievements, TheTableCoversBothModesWithStableDistinctIds) {
    const auto table = goals::achievements();
    EXPECT_GE(table.size(), 18u);
    EXPECT_LE(table.size(), 32u) << "the reached mask holds one bit per achievement";
    std::set<std::string_view> ids;
    bool runner = false, parking = false;
    for (const goals::Achievement& a : table) {
        // The second half of insert's result is false for an id already in the set, so a duplicate
        // fails by name.
        EXPECT_TRUE(ids.insert(a.id).second) << a.id;
        EXPECT_GT(a.target, 0) << a.id;
        EXPECT_GT(a.reward, 0) << a.id;
        // One entry of each kind is enough, since the flags gather over the whole table.
        runner |= a.stat == goals::Stat::BestDistance;
        parking |= a.stat == goals::Stat::ParkingWins;
    }
    EXPECT_TRUE(runner && parking);
}

// One integer stored under one key, and what the stat must read from it. All other keys stay
// absent, so the expected value includes what an absent key contributes.
struct StatCase {
    const char* name;
    const char* key;
    int stored;
    goals::Stat stat;
    int value;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatCase.
void PrintTo(const StatCase& c, std::ostream* os) {
    *os << c.name;
}
class StatRead : public ::testing::TestWithParam<StatCase> {};

TEST_P(StatRead, OutOfRangeValuesReadAsNone) {
    const StatCase& c = GetParam();
    auto store = kv::PrefsStore::inMemory();
    store->setInt(c.key, c.stored);
    EXPECT_EQ(goals::statValue(*store, c.stat), c.value);
}

// An absent Jan flag counts as owned: Avni at 1 gives 2, Avni at the invalid 7 leaves 1, and Jan
// stored as 0 gives 0. A gadget level past the top is not clamped: 6 counts as one gadget at the
// top, 7 as none.
INSTANTIATE_TEST_SUITE_P(
    Goals, StatRead,
    ::testing::Values(
        StatCase{"count", goals::keys::kBestDistance, 812, goals::Stat::BestDistance, 812},
        StatCase{"negative_count", goals::keys::kTotalCoins, -40, goals::Stat::TotalCoins, 0},
        StatCase{"int_min_count", goals::keys::kRevives, INT_MIN, goals::Stat::Revives, 0},
        StatCase{"avni_bought", goals::keys::kAvniBought, 1, goals::Stat::CharactersOwned, 2},
        StatCase{"avni_flag_7", goals::keys::kAvniBought, 7, goals::Stat::CharactersOwned, 1},
        StatCase{"jan_not_owned", goals::keys::kJanBought, 0, goals::Stat::CharactersOwned, 0},
        StatCase{"gadget_top", goals::keys::kMagnetLevel, 6, goals::Stat::GadgetsAtTop, 1},
        StatCase{"gadget_beyond_top", goals::keys::kMagnetLevel, 7, goals::Stat::GadgetsAtTop, 0},
        StatCase{"gadget_negative", goals::keys::kShieldLevel, -6, goals::Stat::GadgetsAtTop, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Achievements, AClaimPaysOnceAndOnlyWhenReached) {
    auto store = kv::PrefsStore::inMemory();
    // Starting from 30 rather than nothing shows that the reward is added to the balance instead
    // of replacing it.
    store->setInt("coin", 30);
    const int marathon = indexOf("run-5000");
    // Stops the test before a -1 could be cast to size_t and used to index the table.
    ASSERT_GE(marathon, 0);
    const goals::Achievement& a = goals::achievements()[static_cast<size_t>(marathon)];
    store->setInt(goals::keys::kBestDistance, a.target - 1);
    EXPECT_EQ(goals::claimAchievement(*store, marathon), 0) << "one metre short";
    EXPECT_EQ(store->getInt("coin", 0), 30);
    // A refused claim must leave no flag behind, or the later valid claim could be taken for a
    // repeat.
    EXPECT_FALSE(store->hasKey(goals::claimKey(a)));

    store->setInt(goals::keys::kBestDistance, a.target);
    EXPECT_EQ(goals::claimAchievement(*store, marathon), a.reward);
    EXPECT_EQ(store->getInt("coin", 0), 30 + a.reward);
    EXPECT_EQ(store->getInt(goals::claimKey(a), 0), 1);
    EXPECT_EQ(store->getInt(goals::keys::kAchievementCoins, 0), a.reward);
    EXPECT_EQ(goals::claimAchievement(*store, marathon), 0) << "a second tap pays nothing";
    EXPECT_EQ(store->getInt("coin", 0), 30 + a.reward);

    const goals::AchievementTotals totals = goals::achievementTotals(*store);
    EXPECT_EQ(totals.claimed, 1);
    // Reached does not depend on claimed: one distance passes three targets while only one has
    // been paid.
    EXPECT_EQ(totals.reached, 3) << "500, 2,000 and 5,000 m in one run";
    // Just below the table, one past its end, and far past it.
    for (int bad : {-1, static_cast<int>(goals::achievements().size()), INT_MAX})
        EXPECT_EQ(goals::claimAchievement(*store, bad), 0);
}

TEST(Achievements, AClaimNearTheTopOfTheWalletPaysWhatFitsAndLedgersIt) {
    auto store = kv::PrefsStore::inMemory();
    // Room for 10 coins is left below INT_MAX. The return value, the wallet and the ledger must
    // all agree on those 10, so the ledger records what was paid and the sum never overflows.
    store->setInt("coin", INT_MAX - 10);
    const int index = indexOf("run-500");
    store->setInt(goals::keys::kBestDistance, 500);
    EXPECT_EQ(goals::claimAchievement(*store, index), 10);
    EXPECT_EQ(store->getInt("coin", 0), INT_MAX);
    EXPECT_EQ(store->getInt(goals::keys::kAchievementCoins, 0), 10);
}

TEST(Achievements, ADamagedClaimFlagReadsAsUnclaimed) {
    auto store = kv::PrefsStore::inMemory();
    const int index = indexOf("run-500");
    const goals::Achievement& a = goals::achievements()[static_cast<size_t>(index)];
    store->setInt(goals::keys::kBestDistance, 600);
    // Only the integer 1 is known to be written by a claim; 5 must not pass as true.
    store->setInt(goals::claimKey(a), 5);
    EXPECT_FALSE(goals::stateOf(*store, a).claimed);
    store->setString(goals::claimKey(a), "1");
    EXPECT_FALSE(goals::stateOf(*store, a).claimed) << "text is not the int the game writes";
}

TEST(Achievements, TheReachedMaskGrowsBitByBit) {
    auto store = kv::PrefsStore::inMemory();
    EXPECT_EQ(goals::reachedMask(*store), 0u);
    store->setInt(goals::keys::kParkingWins, 5);
    // Each bit is the achievement's table position. Thirty wins also pass the target of five, so
    // the lower bit stays set beside the new one.
    EXPECT_EQ(goals::reachedMask(*store), 1u << indexOf("parking-5"));
    store->setInt(goals::keys::kParkingWins, 30);
    EXPECT_EQ(goals::reachedMask(*store), (1u << indexOf("parking-5")) | (1u << indexOf("parking-30")));
}

}  // namespace
