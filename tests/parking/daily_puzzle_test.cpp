// The daily level: the same seed gives the same level, and every one is sound, small and proven.
#include <gtest/gtest.h>

#include <set>

#include "parking/board/colours.h"
#include "parking/board/level_check.h"
#include "parking/board/state_space.h"
#include "parking/daily_puzzle.h"

namespace {

TEST(DailyPuzzle, EverySeedGivesASmallProvenLevel) {
    std::set<std::string> texts;
    for (uint64_t seed = 20270101; seed < 20270131; ++seed) {
        const parking::Level level = parking::dailyPuzzle(seed);
        EXPECT_LE(static_cast<int>(level.board.cars.size()), parking::kDailyMaxCars) << seed;
        const parking::LevelCheck check = parking::checkLevel(level, "daily");
        EXPECT_TRUE(check) << seed << ": " << (check ? "" : check.firstFault());
        EXPECT_GT(level.par, static_cast<int>(level.board.cars.size())) << seed << ": no car need move twice";
        ASSERT_TRUE(level.difficulty.has_value());
        EXPECT_EQ(*level.difficulty, parking::difficultyOf(level.board)) << seed;
        // What is made reads back as a level file.
        const parking::LevelRead back = parking::readLevelText(parking::levelText(level), "daily");
        EXPECT_TRUE(back) << back.error;
        texts.insert(parking::levelText(level));
    }
    EXPECT_EQ(texts.size(), 30u) << "two days had the same level";
}

TEST(DailyPuzzle, SameSeedSameLevel) {
    EXPECT_EQ(parking::levelText(parking::dailyPuzzle(7)), parking::levelText(parking::dailyPuzzle(7)));
}

}  // namespace
