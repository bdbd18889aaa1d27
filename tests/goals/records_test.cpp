// What a run and a parking win leave in the store: bests, totals, the board of best runs, the
// coins stars pay, and the daily run's best and bonus.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "goals/daily.h"
#include "goals/goal_keys.h"
#include "goals/parking_rewards.h"
#include "goals/run_records.h"
#include "platform/prefs/prefs_store.h"

namespace {

// Runs, parking wins and daily runs are recorded into a fresh in-memory store, then checked both
// through the reader functions and through the raw keys. Each recording is judged against what
// earlier ones left, so the order of calls within a test matters. Star pay and the daily bonus go
// into the same "coin" balance, which the tests compare with the amounts the calls report. Several
// tests also plant damaged values to show that the readers drop them instead of passing them on.
TEST(RunRecords, BestsRiseTotalsAddAndTheBoardKeepsTheTenBest) {
    auto store = kv::PrefsStore::inMemory();
    // Scores run from 100 to 1200, so a board of ten drops 100 and 200 and ends at 300. Each run
    // brings 3 coins: the best stays 3 while the total reaches 36.
    for (int i = 1; i <= 12; ++i) {
        goals::RunTally run;
        run.score = i * 100;
        run.distance = i * 10;
        run.coins = 3;
        run.jumped = 1;
        run.character = i % 2;
        // The remainder keeps the day to one digit after the fixed zero: run 8 gives 09 and run 9
        // goes back to 01.
        run.date = "2027-01-0" + std::to_string(1 + i % 9);
        goals::recordRun(*store, run);
    }
    EXPECT_EQ(store->getInt(goals::keys::kBestDistance, 0), 120);
    EXPECT_EQ(store->getInt(goals::keys::kBestRunCoins, 0), 3);
    EXPECT_EQ(store->getInt(goals::keys::kTotalCoins, 0), 36);
    EXPECT_EQ(store->getInt(goals::keys::kJumped, 0), 12);
    const auto board = goals::readBestRuns(*store);
    ASSERT_EQ(board.size(), 10u);
    EXPECT_EQ(board.front().score, 1200);
    EXPECT_EQ(board.back().score, 300);
    EXPECT_FALSE(goals::enterBestRun(*store, {300, 1, 0, "2027-02-01"})) << "a tie with the tenth stays out";
    // One point more than the tenth is enough to push the 300 out and take the last place.
    EXPECT_TRUE(goals::enterBestRun(*store, {301, 1, 0, "2027-02-01"}));
    EXPECT_EQ(goals::readBestRuns(*store).back().score, 301);
}

TEST(RunRecords, ADamagedBoardEntryCostsItsLineOnly) {
    auto store = kv::PrefsStore::inMemory();
    // A line holds score, distance, character and date, split by semicolons. Of the nine lines
    // only this one and the ninth are valid. The others fail on text without fields, a negative
    // score, character 2, a date without zero padding, an integer in place of text, a score too
    // large for an int, and a fifth field.
    store->setString("BestRun 1", "900;90;1;2027-01-03");
    store->setString("BestRun 2", "garbage");
    store->setString("BestRun 3", "-5;10;0;2027-01-03");
    store->setString("BestRun 4", "700;70;2;2027-01-03");
    store->setString("BestRun 5", "800;80;0;2027-1-3");
    store->setInt("BestRun 6", 650);
    store->setString("BestRun 7", "99999999999;1;0;2027-01-03");
    store->setString("BestRun 8", "600;60;0;2027-01-03;extra");
    // The highest score sits in the last line, so the reader has to sort, and must read on past
    // the bad lines before it.
    store->setString("BestRun 9", "1000;100;0;2027-01-04");
    const auto board = goals::readBestRuns(*store);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0], (goals::BestRun{1000, 100, 0, "2027-01-04"})) << "put in order, not trusted";
    EXPECT_EQ(board[1], (goals::BestRun{900, 90, 1, "2027-01-03"}));
}

// A win pays 10 coins for each star above the stored best, and the best afterwards is the higher
// of the two.
struct StarCase {
    const char* name;
    int storedBest;  // -100: absent
    int stars;
    int paid;
    int bestAfter;
};
class StarPay : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarPay, AWinPaysTheStarsAboveTheBestAndNeverMore) {
    const StarCase& c = GetParam();
    auto store = kv::PrefsStore::inMemory();
    if (c.storedBest != -100) store->setInt("ParkingStars 4", c.storedBest);
    EXPECT_EQ(goals::recordParkingWin(*store, "ParkingStars 4", {.stars = c.stars}), c.paid);
    EXPECT_EQ(store->getInt("coin", 0), c.paid);
    // The default of -1 tells a missing key from a stored best of 0.
    EXPECT_EQ(store->getInt("ParkingStars 4", -1), c.bestAfter);
    EXPECT_EQ(goals::parkingTotals(*store).coins, c.paid);
    // The level counts as won even when the win paid nothing.
    EXPECT_EQ(goals::parkingTotals(*store).levelsWon, 1);
}

// Going from 1 star to 3 pays 2 x 10 = 20. A best outside the valid range counts as 0: with 99
// stored, two stars still pay 20, and with -3 stored, one star pays 10 rather than 40.
INSTANTIATE_TEST_SUITE_P(Goals, StarPay,
                         ::testing::Values(StarCase{"first_win_one_star", -100, 1, 10, 1},
                                           StarCase{"first_win_three_stars", -100, 3, 30, 3},
                                           StarCase{"better_later", 1, 3, 20, 3},
                                           StarCase{"same_again", 2, 2, 0, 2},
                                           StarCase{"worse_later", 3, 1, 0, 3},
                                           StarCase{"damaged_best_high", 99, 2, 20, 2},
                                           StarCase{"damaged_best_negative", -3, 1, 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParkingRewards, TotalsCountWinsInParAndWithoutTheHint) {
    auto store = kv::PrefsStore::inMemory();
    goals::recordParkingWin(*store, "ParkingStars 1", {.stars = 3, .atPar = true});
    goals::recordParkingWin(*store, "ParkingStars 2", {.stars = 2, .usedHint = true});
    // Repeating level 1 raises the win, par and no-hint counts but adds no stars or coins, so the
    // wallet holds 30 + 20 + 0 = 50.
    goals::recordParkingWin(*store, "ParkingStars 1", {.stars = 3, .atPar = true});
    EXPECT_EQ(store->getInt(goals::keys::kParkingWins, 0), 3);
    EXPECT_EQ(store->getInt(goals::keys::kParkingAtPar, 0), 2);
    EXPECT_EQ(store->getInt(goals::keys::kParkingNoHint, 0), 2);
    EXPECT_EQ(goals::parkingTotals(*store).stars, 5) << "the best per level, summed";
    EXPECT_EQ(store->getInt("coin", 0), 50);
}

TEST(Daily, SeedsFollowTheDateOnly) {
    EXPECT_EQ(goals::dailySeed(2027, 3, 14), goals::dailySeed(2027, 3, 14));
    EXPECT_NE(goals::dailySeed(2027, 3, 14), goals::dailySeed(2027, 3, 15));
    // The same day and month in another year must give another street.
    EXPECT_NE(goals::dailySeed(2027, 3, 14), goals::dailySeed(2028, 3, 14));
    // Fixed for good: every device and every release must make the same street of a day.
    EXPECT_EQ(goals::dailySeed(2027, 1, 1), 14505432815329699679ull);
}

TEST(Daily, TheDaysBestIsItsOwnAndTheBonusIsPaidOncePerDay) {
    auto store = kv::PrefsStore::inMemory();
    goals::DailyRunResult r = goals::recordDailyRun(*store, "2027-01-01", 500);
    EXPECT_EQ(r.bonus, goals::kDailyBonus);
    EXPECT_TRUE(r.newBest);
    EXPECT_EQ(r.best, 500);
    // A second, lower run on the same day changes neither the best nor the wallet.
    r = goals::recordDailyRun(*store, "2027-01-01", 300);
    EXPECT_EQ(r.bonus, 0);
    EXPECT_FALSE(r.newBest);
    EXPECT_EQ(goals::dailyBest(*store, "2027-01-01"), 500);
    EXPECT_EQ(store->getInt("coin", 0), goals::kDailyBonus);
    // The next day starts from nothing, even below yesterday's best.
    EXPECT_EQ(goals::dailyBest(*store, "2027-01-02"), 0);
    // 200 is below the previous day's 500 but becomes the best, because the stored best counts
    // only for its own date. The new date also earns the bonus again.
    r = goals::recordDailyRun(*store, "2027-01-02", 200);
    EXPECT_EQ(r.bonus, goals::kDailyBonus);
    EXPECT_EQ(r.best, 200);
    EXPECT_EQ(goals::dailyBest(*store, "2027-01-02"), 200);
    EXPECT_EQ(store->getInt("coin", 0), 2 * goals::kDailyBonus);
    store->setInt(goals::keys::kDailyBest, -7);
    EXPECT_EQ(goals::dailyBest(*store, "2027-01-02"), 0) << "a damaged best reads as none";
}

}  // namespace
