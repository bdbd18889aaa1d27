// The wallet: credits that saturate instead of wrapping, the ceiling rule of the run's pickups,
// and debits that pay in full or not at all, from an absent key, 0, the int maximum and near it.
#include "progress/wallet.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

constexpr int kMax = INT_MAX;
// A gate on the balance before a pickup, not a cap on the result: at 99999998 a pickup of 2 is
// banked whole and gives 100000000, while at 99999999 nothing is banked.
constexpr int kRunCeiling = 99999999;

enum class Op { Credit, CreditWhileBelow, Debit };

// One row of the table: the stored coins, one wallet call, and what it must return and leave
// behind. Credit and Debit rows carry a ceiling of 0, which the test never passes on.
struct WalletCase {
    const char* name;
    std::optional<int> before;  // stored "coin", absent when nullopt
    Op op;
    int amount;
    int ceiling;  // CreditWhileBelow only
    // For a credit this can be less than the amount: 2000 onto kMax - 1 adds 1.
    int result;   // coins added, or 1/0 for a debit paid/refused
    // nullopt means the key must still be absent afterwards, which is not the same as a stored 0.
    std::optional<int> after;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const WalletCase& c, std::ostream* os) {
    *os << c.name;
}

class WalletTable : public ::testing::TestWithParam<WalletCase> {};

TEST_P(WalletTable, ChangesTheStoredCoinsAsItsRuleSays) {
    const WalletCase& c = GetParam();
    auto store = kv::PrefsStore::inMemory();
    // An absent start is left unwritten rather than stored as 0, so the rows can tell a missing
    // key from an empty wallet.
    if (c.before) store->setInt("coin", *c.before);
    progress::Wallet wallet(*store);
    int result = 0;
    switch (c.op) {
        case Op::Credit:
            result = wallet.credit(c.amount);
            break;
        case Op::CreditWhileBelow:
            result = wallet.creditWhileBelow(c.amount, c.ceiling);
            break;
        case Op::Debit:
            // Maps the paid/refused answer to 1/0 so that all three operations share one result
            // column.
            result = wallet.debit(c.amount) ? 1 : 0;
            break;
    }
    EXPECT_EQ(result, c.result);
    if (c.after) {
        // The fallback -12345 is no row's expected value, so a key that was never written fails
        // here instead of passing by chance.
        EXPECT_EQ(store->getInt("coin", -12345), *c.after);
        // The stored number and the readable balance can differ: after a refused debit the store
        // still holds -10, while balance() gives 0.
        EXPECT_EQ(wallet.balance(), std::max(0, *c.after));
    } else {
        EXPECT_FALSE(store->hasKey("coin")) << "a refused change writes nothing";
    }
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wallet, WalletTable,
    ::testing::Values(
        // Rewards and the magnet pull: no ceiling of their own, but never past the top of the int.
        WalletCase{"reward_into_an_empty_store", std::nullopt, Op::Credit, 2000, 0, 2000, 2000},
        WalletCase{"pull_at_zero", 0, Op::Credit, 1, 0, 1, 1},
        WalletCase{"reward_far_below_the_top", 1'000'000, Op::Credit, 2000, 0, 2000, 1'002'000},
        WalletCase{"reward_that_just_fits", kMax - 2000, Op::Credit, 2000, 0, 2000, kMax},
        WalletCase{"reward_near_the_top_stops_there", kMax - 1, Op::Credit, 2000, 0, 1, kMax},
        WalletCase{"reward_at_the_top_adds_nothing", kMax, Op::Credit, 2000, 0, 0, kMax},
        WalletCase{"pull_at_the_top_adds_nothing", kMax, Op::Credit, 1, 0, 0, kMax},
        WalletCase{"nothing_to_add", 70, Op::Credit, 0, 0, 0, 70},
        WalletCase{"a_negative_credit_takes_nothing", 70, Op::Credit, -50, 0, 0, 70},
        // A stored wallet below 0 (a damaged store) holds nothing: credits start from 0.
        WalletCase{"damaged_negative_wallet_counts_from_zero", -10, Op::Credit, 5, 0, 5, 5},
        WalletCase{"lowest_int_counts_from_zero", INT_MIN, Op::Credit, 1, 0, 1, 1},
        // The runner's body and magnet hand: bank only while below their ceiling.
        WalletCase{"body_gold_at_zero", 0, Op::CreditWhileBelow, 1, kRunCeiling, 1, 1},
        WalletCase{"body_gold_just_below_the_ceiling", kRunCeiling - 1, Op::CreditWhileBelow, 1, kRunCeiling,
                   1, kRunCeiling},
        WalletCase{"body_red_just_below_passes_the_ceiling", kRunCeiling - 1, Op::CreditWhileBelow, 2,
                   kRunCeiling, 2, kRunCeiling + 1},
        WalletCase{"body_at_the_ceiling_banks_nothing", kRunCeiling, Op::CreditWhileBelow, 1, kRunCeiling, 0,
                   kRunCeiling},
        WalletCase{"above_the_ceiling_banks_nothing", kMax, Op::CreditWhileBelow, 2, kRunCeiling, 0, kMax},
        WalletCase{"a_ceiling_at_the_top_still_saturates", kMax - 1, Op::CreditWhileBelow, 2, kMax, 1, kMax},
        WalletCase{"absent_key_below_the_ceiling", std::nullopt, Op::CreditWhileBelow, 2, kRunCeiling, 2, 2},
        // Purchases: all or nothing, never below 0.
        WalletCase{"exact_price_empties_the_wallet", 500, Op::Debit, 500, 0, 1, 0},
        WalletCase{"one_coin_short_pays_nothing", 499, Op::Debit, 500, 0, 0, 499},
        WalletCase{"price_from_the_top", kMax, Op::Debit, kMax, 0, 1, 0},
        WalletCase{"price_below_the_top", kMax, Op::Debit, 1000, 0, 1, kMax - 1000},
        WalletCase{"free_item_pays_at_zero", 0, Op::Debit, 0, 0, 1, 0},
        WalletCase{"a_negative_price_is_refused", 10, Op::Debit, -5, 0, 0, 10},
        WalletCase{"damaged_negative_wallet_pays_nothing", -10, Op::Debit, 1, 0, 0, -10},
        WalletCase{"empty_store_pays_nothing_and_writes_nothing", std::nullopt, Op::Debit, 1, 0, 0,
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses a whole engine because Wallet::of looks the store up there, and checks that the log line is
// tied to the value: repeated reads of -1 add one line, a change to -7 adds another.
TEST(Wallet, ANegativeStoredWalletReadsAsZeroNotedOncePerValue) {
    kv::Engine engine;
    kv::PrefsStore& store = engine.services().provide(kv::PrefsStore::inMemory());
    store.setInt("coin", -1);
    // Starts before the first read, so the line that read logs is counted.
    kv::log::Capture capture;
    EXPECT_EQ(progress::Wallet::of(engine).balance(), 0);
    EXPECT_EQ(progress::Wallet::of(engine).balance(), 0);
    EXPECT_EQ(capture.count("\"coin\" is -1, below 0"), 1) << "every reader of a frame, one line";
    store.setInt("coin", -7);
    EXPECT_EQ(progress::Wallet::of(engine).balance(), 0);
    // The capture is still the same one, so 2 is the line for -1 plus the line for -7.
    EXPECT_EQ(capture.count("below 0"), 2);
    // From a stored -7 the credit reports all 24 coins and leaves 24, not 17.
    EXPECT_EQ(progress::Wallet::of(engine).credit(24), 24);
    EXPECT_EQ(store.getInt("coin", 0), 24) << "the coins of a run go onto 0, not onto the damage";
}

}  // namespace
