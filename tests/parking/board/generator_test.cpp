// The generator: the same set from the same seed, every level as planned and proven, no layout
// twice, a par that never falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "parking/board/board_picture.h"
#include "parking/board/generator.h"
#include "parking/board/level_check.h"
#include "parking/board/state_space.h"

namespace {

// Ten levels with at most six cars and one knot keep generation and solving quick; settings not
// named here keep their defaults.
parking::GeneratorSettings smallSet(uint64_t seed) {
    parking::GeneratorSettings s;
    s.seed = seed;
    s.count = 10;
    s.finalCars = 6;
    s.finalKnots = 1;
    return s;
}

TEST(Generator, PlanStartsGentleAndNeverGetsEasier) {
    parking::GeneratorSettings settings;
    settings.count = 64;
    const std::vector<parking::LevelPlan> plans = parking::planLevelSet(settings);
    ASSERT_EQ(plans.size(), 64u);
    EXPECT_EQ(plans[0].cars, 1);
    EXPECT_EQ(plans[0].par, 1);
    // The loop compares each plan with the one before it, so it starts at the second; the first is
    // pinned above to one car and par 1, which leaves it no knots.
    for (size_t i = 1; i < plans.size(); ++i) {
        EXPECT_GE(plans[i].par, plans[i - 1].par) << "level " << i + 1;
        EXPECT_GE(plans[i].cars, plans[i - 1].cars) << "level " << i + 1;
        EXPECT_EQ(plans[i].par, plans[i].cars + plans[i].knots) << "level " << i + 1;
    }
    EXPECT_GE(plans.back().par, 15);
}

TEST(Generator, EveryLevelIsSolvedInItsPlannedParAndUnlikeTheOthers) {
    const parking::GeneratorSettings settings = smallSet(7);
    const std::vector<parking::LevelPlan> plans = parking::planLevelSet(settings);
    const std::vector<parking::GeneratedLevel> levels = parking::generateLevelSet(settings);
    ASSERT_EQ(levels.size(), plans.size());
    std::set<std::string> layouts;
    // Plans and levels are matched by index, which the size assertion above makes safe to do.
    for (size_t i = 0; i < levels.size(); ++i) {
        const parking::Level& level = levels[i].level;
        EXPECT_EQ(level.par, plans[i].par) << "level " << i + 1;
        EXPECT_EQ(level.totalParking, static_cast<int>(level.board.cars.size()));
        EXPECT_EQ(level.board.width, plans[i].width);
        EXPECT_LE(levels[i].freeAtStart, plans[i].maxFreeAtStart);
        // What the game and the level tool hold every level to.
        const parking::LevelCheck check = parking::checkLevel(level, "generated");
        EXPECT_TRUE(check) << check.firstFault();
        const parking::Solution& s = check.solution;
        ASSERT_TRUE(s.solved()) << "level " << i + 1;
        if (plans[i].knots > 0) {
            // Clearing the lot takes at least one move per car, so a par above the car count
            // proves that the knot really forces an extra move.
            EXPECT_GT(s.par(), static_cast<int>(level.board.cars.size()));
        }
        // What the generator writes, the loader takes.
        const parking::LevelRead back = parking::readLevelText(parking::levelText(level), "generated");
        EXPECT_TRUE(back) << back.error;
        // insert reports false for a key already in the set. As the key ignores mirroring, a level
        // that is only the mirror image of an earlier one fails too.
        EXPECT_TRUE(layouts.insert(parking::layoutKey(level.board)).second)
            << "level " << i + 1 << " repeats";
    }
}

TEST(Generator, SameSeedSameSetOtherSeedOtherSet) {
    auto texts = [](uint64_t seed) {
        std::vector<std::string> out;
        for (const auto& g : parking::generateLevelSet(smallSet(seed)))
            out.push_back(parking::levelText(g.level));
        return out;
    };
    const auto first = texts(3);
    // The set is generated afresh for this comparison, so any state carried over from the first
    // run would show as a difference.
    EXPECT_EQ(first, texts(3));
    EXPECT_NE(first, texts(4));
}

TEST(Generator, EveryKnotHoldsAllFourCarsAndCostsOneMoreMove) {
    for (const auto& picture : parking::knotPictures()) {
        std::vector<std::string> rows(picture.begin(), picture.end());
        // The '+' marks in a knot picture are turned into empty cells before the board is built.
        // The string views made next point into rows, so rows must be complete by then and outlive
        // the call.
        for (std::string& row : rows) std::replace(row.begin(), row.end(), '+', '.');
        const parking::Board knot =
            parking::boardFromPicture(std::vector<std::string_view>(rows.begin(), rows.end()));
        ASSERT_EQ(knot.cars.size(), 4u) << picture[0];
        // No car can leave at the start, so some car has to shift first; that makes the par 5,
        // four departures and one extra move.
        EXPECT_EQ(parking::carsFreeToLeave(knot), 0) << picture[0];
        const parking::Solution s = parking::solve(knot);
        ASSERT_TRUE(s.solved()) << picture[0];
        EXPECT_EQ(s.par(), 5) << picture[0];
        // A (car 0) slides aside first and leaves last, to the left.
        EXPECT_EQ(s.moves.front().car, 0);
        // A move is a car index and a direction, with -1 for left, so this is car 0 leaving on
        // that side.
        EXPECT_EQ(s.moves.back(), (parking::Move{0, -1}));
    }
}

TEST(Generator, LayoutKeyIgnoresMirrorsAndLooksButNotPlaces) {
    parking::Board a = parking::boardFromPicture({"AA..#", "....B", "....B"});
    // The columns are reversed: the hurdle goes from column 4 to column 0, and A from columns 0
    // and 1 to columns 3 and 4. The next picture shifts only A by one cell, which is a different
    // puzzle and needs another key.
    const parking::Board mirrored = parking::boardFromPicture({"#..AA", "B....", "B...."});
    const parking::Board moved = parking::boardFromPicture({".AA.#", "....B", "....B"});
    const std::string key = parking::layoutKey(a);
    EXPECT_EQ(key, parking::layoutKey(mirrored));
    EXPECT_NE(key, parking::layoutKey(moved));
    // Paint and facing change neither the cells nor how the cars can move, so the key must stay
    // the same.
    a.cars[0].colour = 5;
    a.cars[1].facing = -1;
    EXPECT_EQ(key, parking::layoutKey(a));
}

}  // namespace
