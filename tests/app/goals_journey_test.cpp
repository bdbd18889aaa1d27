// The pilots around the goals, through the game binary: on a journey from the launch scene the menu
// pilot claims the achievements a store has reached and plays the day's run and puzzle, the parking
// pilot's wins pay their stars, and the summary reports all of it; the day's puzzle is the date's
// whatever the seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "goals/achievements.h"
#include "goals/daily.h"
#include "goals/goal_keys.h"
#include "goals/parking_rewards.h"
#include "platform/prefs/prefs_store.h"
#include "support/run_program.h"
#include "support/run_summary.h"

namespace {

std::string seededStore(const std::string& name) {
    const std::string path = std::string(KESTROVA_TEST_TMP) + "/goals_journey_" + name + "_" +
                             std::to_string(getpid()) + ".sqlite3";
    std::remove(path.c_str());
    auto store = kv::PrefsStore::open(path);
    // Reached before the journey: 500 m and 2,000 m in one run, ten magnets.
    store->setInt(goals::keys::kBestDistance, 2500);
    store->setInt(goals::keys::kMagnets, 12);
    // No first aid and no adverts: every fall ends the run, so the journey goes round the hub.
    store->setInt("firstaid", 0);
    store->commit();
    return path;
}

nlohmann::json journey(const std::string& store, const std::string& seed) {
    const test_support::ProgramRun run =
        test_support::runGame({"--headless", "--autoplay", "--ads", "nofill", "--frames", "40000", "--seed",
                               seed, "--prefs", store});
    return test_support::summaryOf(run.out);
}

TEST(GoalsJourney, ThePilotsClaimPlayTheDailyRunAndEarnParkingStars) {
    const std::string store = seededStore("a");
    const nlohmann::json s = journey(store, "4");
    ASSERT_TRUE(s.is_object());
    ASSERT_TRUE(s["fault"].is_null()) << s["fault"];
    int games = 0, parking = 0;
    for (const auto& scene : s["scenes"]) {
        games += scene["name"] == "Game";
        parking += scene["name"] == "QV_ParkingJam";
    }
    ASSERT_GE(games, 3) << s["scenes"];
    ASSERT_GE(parking, 1);

    const auto prefs = kv::PrefsStore::open(store);
    const goals::AchievementTotals totals = goals::achievementTotals(*prefs);
    EXPECT_GE(totals.claimed, 3) << "the two runs and the magnets, one claim a shop visit";
    EXPECT_EQ(s["achievements"]["claimed"], totals.claimed);
    EXPECT_EQ(s["achievements"]["reached"], totals.reached);
    int owed = 0;
    for (const goals::Achievement& a : goals::achievements())
        if (goals::stateOf(*prefs, a).claimed) owed += a.reward;
    EXPECT_EQ(prefs->getInt(goals::keys::kAchievementCoins, -1), owed) << "each claim paid once";

    EXPECT_EQ(prefs->getString(goals::keys::kDailyBonusDate, ""), "2027-01-01") << "the headless day";
    EXPECT_GT(goals::dailyBest(*prefs, "2027-01-01"), 0);
    EXPECT_EQ(s["daily"]["best"], goals::dailyBest(*prefs, "2027-01-01"));
    EXPECT_EQ(s["daily"]["seed"], goals::dailySeed(2027, 1, 1));

    EXPECT_EQ(goals::dailyPuzzleStars(*prefs, "2027-01-01"), 3) << "the parking pilot wins in par";

    const goals::ParkingTotals parked = goals::parkingTotals(*prefs);
    EXPECT_GT(parked.coins, 0);
    EXPECT_EQ(s["parking_coins"], parked.coins);
    EXPECT_EQ(parked.coins, parked.stars * goals::kCoinsPerStar);
}

nlohmann::json dailyPuzzle(const std::string& store, const std::string& seed, const std::string& date) {
    const test_support::ProgramRun run =
        test_support::runGame({"--headless", "--scene", "QV_ParkingJam", "--autoplay", "--daily", "--frames",
                               "3000", "--seed", seed, "--date", date, "--prefs", store});
    return test_support::summaryOf(run.out);
}

TEST(DailyPuzzle, TheDaysLotIsTheDatesItsStarsPayOnceAndTheLevelsGoOnWhereTheyWere) {
    const std::string store = seededStore("puzzle");
    const nlohmann::json first = dailyPuzzle(store, "1", "2027-01-04");
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(first["fault"].is_null()) << first["fault"];
    EXPECT_EQ(first["daily_puzzle"]["won"], 1) << first;
    EXPECT_EQ(first["daily_puzzle"]["stars"], 3);
    EXPECT_EQ(first["daily_puzzle"]["moves"], first["daily_puzzle"]["par"]);
    EXPECT_EQ(first["level_no"].get<int>(), first["levels_won"].get<int>() - 1)
        << "the day's puzzle moves no level on";
    const nlohmann::json otherSeed = dailyPuzzle(seededStore("puzzle2"), "987654", "2027-01-04");
    EXPECT_EQ(otherSeed["daily_puzzle"], first["daily_puzzle"]);

    // The same day again on the same store: won again, paid nothing more.
    const int coinsBefore = kv::PrefsStore::open(store)->getInt("coin", 0);
    const nlohmann::json again = dailyPuzzle(store, "2", "2027-01-04");
    EXPECT_EQ(again["daily_puzzle"]["won"], 1);
    const auto prefs = kv::PrefsStore::open(store);
    const goals::ParkingTotals totals = goals::parkingTotals(*prefs);
    EXPECT_EQ(totals.coins, totals.stars * goals::kCoinsPerStar);
    EXPECT_EQ(prefs->getInt("coin", 0) - coinsBefore,
              (again["levels_won"].get<int>() - 1) * 3 * goals::kCoinsPerStar)
        << "only the new ordinary levels paid";
}

}  // namespace
