// The solver: fewest moves on lots whose answer is worked out by hand, lots with no way out,
// and the hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parking/board/board_picture.h"
#include "parking/board/solution_path.h"
#include "parking/board/solver.h"
#include "parking/board/stars.h"

namespace {

using parking::Board;
using parking::Move;
using parking::Solution;

// Plays the moves with the board's own rule: every one must change the lot, and the lot must
// end empty.
void expectClears(Board board, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        ASSERT_FALSE(board.cars[m.car].gone);
        EXPECT_TRUE(parking::play(board, m).changesBoard());
    }
    EXPECT_TRUE(board.cleared());
}

struct Known {
    const char* name;
    std::vector<std::string_view> picture;
    std::vector<Move> solution;  // the shortest one found first (cars in order, +1 before -1)
};

void PrintTo(const Known& c, std::ostream* os) {
    *os << c.name;
}

const Known kKnown[] = {
    {"one car, one swipe", {"....", ".AA.", "....", "...."}, {{0, 1}}},
    {"the blocker goes first", {"#AAB", "...B"}, {{1, 1}, {0, 1}}},
    // C frees B, B frees A; nothing else can move.
    {"a chain of three", {"...#.", "#AAB.", "...B.", "..CC#"}, {{2, -1}, {1, -1}, {0, 1}}},
    // No car can leave at first: A must slide right to let C out, and leave last to the left
    // once K and L have gone.
    {"one car moved twice",
     {"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."},
     {{0, 1}, {1, -1}, {2, 1}, {3, 1}, {0, -1}}},
};

class KnownLots : public testing::TestWithParam<Known> {};

TEST_P(KnownLots, ShortestSolutionIsTheOneWorkedOut) {
    const Known& k = GetParam();
    const Board board = parking::boardFromPicture(k.picture);
    const Solution s = parking::solve(board);
    ASSERT_TRUE(s.solved());
    EXPECT_EQ(s.moves, k.solution);
    expectClears(board, s.moves);
    const std::optional<Move> first = parking::hint(board);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, k.solution.front());
}

INSTANTIATE_TEST_SUITE_P(Solver, KnownLots, testing::ValuesIn(kKnown), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Solver, MovedTwiceMeansParAboveTheCarCount) {
    const Board board = parking::boardFromPicture({"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."});
    EXPECT_EQ(parking::carsFreeToLeave(board), 0);
    EXPECT_EQ(parking::solve(board).par(), 5);
}

TEST(Solver, LotsWithNoWayOut) {
    // Stuck between hurdles; and a car that can shuttle between two places but never leave.
    for (const auto& picture :
         std::vector<std::vector<std::string_view>>{{"#AA#", "...."}, {"#AA.#", "....."}}) {
        const Board board = parking::boardFromPicture(picture);
        const Solution s = parking::solve(board);
        EXPECT_EQ(s.outcome, Solution::Outcome::Unsolvable) << picture[0];
        EXPECT_TRUE(s.moves.empty());
        EXPECT_FALSE(parking::hint(board).has_value());
    }
    EXPECT_EQ(parking::solve(parking::boardFromPicture({"#AA.#", "....."})).statesSeen, 2u);
}

TEST(Solver, HintFollowsTheLotAsPlayed) {
    Board board = parking::boardFromPicture({"...#.", "#AAB.", "...B.", "..CC#"});
    // The player sent B into C first (nothing changes), then C out: the hint moves on to B.
    EXPECT_FALSE(parking::play(board, {1, -1}).changesBoard());
    parking::play(board, {2, -1});
    const std::optional<Move> next = parking::hint(board);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->car, 1);
    parking::play(board, *next);
    parking::play(board, *parking::hint(board));
    EXPECT_TRUE(board.cleared());
    EXPECT_FALSE(parking::hint(board).has_value());
    EXPECT_TRUE(parking::solve(board).solved());
    EXPECT_EQ(parking::solve(board).par(), 0);
}

TEST(SolutionPath, AnswersOnTheWayAndOnlyThere) {
    const Board start = parking::boardFromPicture({"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."});
    const parking::SolutionPath path = parking::SolutionPath::of(start);
    const Solution s = parking::solve(start);
    ASSERT_EQ(path.size(), s.moves.size());
    // Following the way, each lot gives the next move of the kept solution.
    Board lot = start;
    for (const Move& m : s.moves) {
        ASSERT_EQ(path.nextFrom(lot), std::optional<Move>(m));
        parking::play(lot, m);
    }
    EXPECT_TRUE(lot.cleared());
    EXPECT_FALSE(path.nextFrom(lot).has_value()) << "the clear lot needs no move";
    // A lot off the way, a lot of other cars and an empty path answer nothing.
    const Board two = parking::boardFromPicture({"AA..", "....", "..BB"});
    const parking::SolutionPath either = parking::SolutionPath::of(two);
    Board off = two;
    parking::play(off, {1, 1});  // B first: the kept way sends A first
    EXPECT_FALSE(either.onPath(off));
    EXPECT_FALSE(either.nextFrom(off).has_value());
    EXPECT_FALSE(path.nextFrom(parking::boardFromPicture({"AA.."})).has_value());
    EXPECT_TRUE(parking::SolutionPath::of(parking::boardFromPicture({"#AA#", "...."})).empty());
}

TEST(Solver, GivesUpAtTheStateLimitInsteadOfSearchingOn) {
    const Board board = parking::boardFromPicture({"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."});
    const Solution s = parking::solve(board, parking::SolveLimits{3});
    EXPECT_EQ(s.outcome, Solution::Outcome::GaveUp);
    EXPECT_FALSE(s.solved());
}

TEST(Stars, AgainstPar) {
    struct Row {
        int moves, par, stars;
    };
    for (const Row r : {Row{1, 1, 3}, Row{2, 1, 2}, Row{3, 1, 2}, Row{4, 1, 1}, Row{15, 15, 3},
                        Row{20, 15, 2}, Row{21, 15, 1}, Row{0, 4, 3}})
        EXPECT_EQ(parking::starsFor(r.moves, r.par), r.stars) << r.moves << " moves, par " << r.par;
}

}  // namespace
