// The depth search: every level meets its plan exactly and passes the level check, the same draws
// make the same level, taken layouts are never repeated, and a plan no lot can meet ends in an
// error instead of a hang.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "parking/board/depth_search.h"
#include "parking/board/level_check.h"
#include "parking/board/state_space.h"

namespace {

// The first and final values are equal and the count is 1, so the set holds a single plan with
// just these numbers. Going through planDepthSet lets it choose the rest, such as the lot size and
// maxStates.
parking::DepthPlan planOf(int cars, int repositions) {
    parking::DepthSetPlan set;
    set.count = 1;
    set.firstCars = set.finalCars = cars;
    set.firstRepositions = set.finalRepositions = repositions;
    return parking::planDepthSet(set).front();
}

TEST(DepthSearch, EachLevelNeedsExactlyItsPlannedRepositionsAndPassesTheCheck) {
    struct Case {
        int cars, repositions;
    };
    for (const Case c : {Case{1, 0}, Case{6, 1}, Case{8, 2}, Case{9, 3}, Case{10, 4}}) {
        SCOPED_TRACE(std::to_string(c.cars) + " cars, " + std::to_string(c.repositions) + " repositions");
        const parking::DepthPlan plan = planOf(c.cars, c.repositions);
        // The fixed seed 11 makes each case repeatable, and the empty set means that no layout is
        // taken yet.
        const parking::GeneratedLevel g = parking::growLevel(plan, parking::splitmixDraws(11), {});
        const parking::Level& level = g.level;
        ASSERT_EQ(static_cast<int>(level.board.cars.size()), c.cars);
        // Each car needs one move to leave, and each reposition is one move more: 8 cars with 2
        // repositions give a par of 10.
        EXPECT_EQ(level.par, c.cars + c.repositions);
        EXPECT_EQ(level.totalParking, c.cars);
        const parking::LevelCheck check = parking::checkLevel(level, "grown");
        EXPECT_TRUE(check) << check.firstFault();
        ASSERT_TRUE(level.difficulty);
        // The stored difficulty is measured again from the board, so a figure left over from an
        // earlier stage of the search would show up here.
        EXPECT_EQ(level.difficulty, parking::difficultyOf(level.board));
        EXPECT_EQ(level.difficulty->repositions, c.repositions);
        // The finished level may have more states than the plan's own limit, but no more than four
        // times as many.
        EXPECT_LE(level.difficulty->states, 4 * plan.maxStates);
        EXPECT_LE(level.board.width, parking::kMaxLotSide);
        EXPECT_LE(level.board.height, parking::kMaxLotSide);
        // Every hurdle holds back some car along its row or column: none is left on an empty lane.
        const parking::Board& b = level.board;
        for (const parking::Hurdle& h : b.hurdles) {
            bool holds = false;
            // A horizontal car only ever moves along its row and a vertical one along its column,
            // so a hurdle counts if it shares y with the first kind or x with the second.
            for (const parking::BoardCar& car : b.cars)
                holds = holds || (car.axis == parking::Axis::Horizontal ? car.y == h.y : car.x == h.x);
            EXPECT_TRUE(holds) << "hurdle at " << h.x << ", " << h.y;
        }
        const parking::LevelRead back = parking::readLevelText(parking::levelText(level), "grown");
        EXPECT_TRUE(back) << back.error;
    }
}

TEST(DepthSearch, SameDrawsSameLevelAndTakenLayoutsAreNotRepeated) {
    const parking::DepthPlan plan = planOf(8, 2);
    const parking::Level first = parking::growLevel(plan, parking::splitmixDraws(5), {}).level;
    EXPECT_EQ(parking::levelText(first),
              parking::levelText(parking::growLevel(plan, parking::splitmixDraws(5), {}).level));
    EXPECT_NE(parking::levelText(first),
              parking::levelText(parking::growLevel(plan, parking::splitmixDraws(6), {}).level));
    // Seed 5 has just been shown to give the first level again, so with that layout taken, only
    // the taken set can make the result differ. The par stays the same because the plan fixes it.
    const std::set<std::string> taken{parking::layoutKey(first.board)};
    const parking::Level other = parking::growLevel(plan, parking::splitmixDraws(5), taken).level;
    EXPECT_NE(parking::layoutKey(other.board), parking::layoutKey(first.board));
    EXPECT_EQ(other.par, first.par);
}

TEST(DepthSearch, ProgressIsHeardAndAPlanNoLotMeetsEndsInAnError) {
    // One car can always leave at once: it never needs a move beyond its own.
    parking::DepthSearch search;
    // Three lots of 50 steps keep the failing search short; it has to use them up before it may
    // give up.
    search.freshLots = 3;
    search.stepsPerLot = 50;
    int heard = 0;
    search.onProgress = [&](const parking::DepthProgress& p) {
        EXPECT_GE(p.lot, 1);
        EXPECT_LE(p.lot, 3);
        ++heard;
    };
    // One car with three repositions would need a par of 4, which no lot can give, so the search
    // must throw once its lots are spent.
    EXPECT_THROW(parking::growLevel(planOf(1, 3), parking::splitmixDraws(1), {}, search), std::runtime_error);
    // At least one report is due for each of the three lots, numbered from 1.
    EXPECT_GE(heard, 3);
}

TEST(DepthSearch, SetPlanRisesFromItsFirstLevelToItsLast) {
    parking::DepthSetPlan set;
    set.count = 64;
    set.firstCars = 9;
    set.finalCars = 16;
    set.firstRepositions = 3;
    set.finalRepositions = 9;
    const std::vector<parking::DepthPlan> plans = parking::planDepthSet(set);
    // The size has to hold before front, back and the loop read the plans.
    ASSERT_EQ(plans.size(), 64u);
    EXPECT_EQ(plans.front().cars, 9);
    EXPECT_EQ(plans.front().repositions, 3);
    EXPECT_EQ(plans.back().cars, 16);
    EXPECT_EQ(plans.back().repositions, 9);
    for (size_t i = 1; i < plans.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_GE(plans[i].cars, plans[i - 1].cars);
        EXPECT_GE(plans[i].repositions, plans[i - 1].repositions);
        EXPECT_GE(plans[i].width, plans[i].height) << "lots are never taller than wide";
        // A car covers at least two cells, so 16 cars need a lot of 32 cells or more even before
        // any room to move.
        EXPECT_GE(plans[i].width * plans[i].height, plans[i].cars * 2) << "room for the cars";
    }
}

}  // namespace
