// The state-space analysis: every measure checked against the plain solver, lot by lot, on small
// lots worked out by hand and on many random ones, dead ends included.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "parking/board/board_picture.h"
#include "parking/board/solver.h"
#include "parking/board/state_space.h"

namespace {

using parking::Board;
using parking::Difficulty;
using parking::Move;
using parking::StateSpace;

TEST(StateSpace, SmallLotsWorkedOutByHand) {
    struct Case {
        std::vector<std::string_view> picture;
        Difficulty expected;
    };
    const Case cases[] = {
        // B leaves up or down (one lot), then A: two first moves at par counting A's own exit.
        {{"#AAB", "...B"}, {2, 0, 1, 0, 3}},
        // C frees B, B frees A: one order only.
        {{"...#.", "#AAB.", "...B.", "..CC#"}, {3, 0, 1, 0, 4}},
        // A must slide right first; the four cars then leave.
        {{"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."}, {5, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Board board = parking::boardFromPicture(c.picture);
        const StateSpace space(board);
        ASSERT_EQ(space.outcome(), parking::Solution::Outcome::Solved) << c.picture[0];
        const Difficulty d = space.difficulty();
        EXPECT_EQ(d.par, c.expected.par) << c.picture[0];
        EXPECT_EQ(d.repositions, c.expected.repositions) << c.picture[0];
        EXPECT_EQ(d.firstMovesAtPar, c.expected.firstMovesAtPar) << c.picture[0];
        EXPECT_EQ(d.deadEnds, c.expected.deadEnds) << c.picture[0];
        if (c.expected.states > 0) {
            EXPECT_EQ(d.states, c.expected.states) << c.picture[0];
        }
    }
}

TEST(StateSpace, LotsWithNoWayOutOrTooManyStates) {
    EXPECT_EQ(StateSpace(parking::boardFromPicture({"#AA.#", "....."})).outcome(),
              parking::Solution::Outcome::Unsolvable);
    EXPECT_FALSE(parking::difficultyOf(parking::boardFromPicture({"#AA#", "...."})).has_value());
    const Board knot = parking::boardFromPicture({"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."});
    EXPECT_EQ(StateSpace(knot, parking::SolveLimits{3}).outcome(), parking::Solution::Outcome::GaveUp);
}

// splitmix64, so the random lots are the same on every machine.
struct Numbers {
    uint64_t state;
    int below(int n) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<int>((z ^ (z >> 31)) % static_cast<uint64_t>(n));
    }
};

Board randomLot(Numbers& n) {
    Board b;
    b.width = 4 + n.below(3);
    b.height = 4 + n.below(3);
    std::vector<char> taken(b.width * b.height, 0);
    for (int h = n.below(5); h > 0; --h) {
        const int x = n.below(b.width), y = n.below(b.height);
        if (taken[y * b.width + x]) continue;
        taken[y * b.width + x] = 1;
        b.hurdles.push_back({x, y, 0});
    }
    for (int tries = 0; tries < 40 && b.cars.size() < 7; ++tries) {
        parking::BoardCar car;
        car.axis = n.below(2) ? parking::Axis::Horizontal : parking::Axis::Vertical;
        car.length = n.below(4) == 0 ? 3 : 2;
        const bool h = car.axis == parking::Axis::Horizontal;
        if ((h ? b.width : b.height) < car.length) continue;
        car.x = n.below(h ? b.width - car.length + 1 : b.width);
        car.y = n.below(h ? b.height : b.height - car.length + 1);
        bool fits = true;
        for (int k = 0; k < car.length; ++k)
            fits = fits && !taken[(car.y + (h ? 0 : k)) * b.width + car.x + (h ? k : 0)];
        if (!fits) continue;
        for (int k = 0; k < car.length; ++k) taken[(car.y + (h ? 0 : k)) * b.width + car.x + (h ? k : 0)] = 1;
        b.cars.push_back(car);
    }
    return b;
}

// Every lot reachable from the start, by playing moves with the board's own rule.
std::vector<Board> reachable(const Board& start, std::vector<int>& depth) {
    std::vector<Board> lots{start};
    depth = {0};
    std::set<std::vector<int>> seen;
    const auto keyOf = [](const Board& b) {
        std::vector<int> k;
        for (const parking::BoardCar& c : b.cars) k.push_back(c.gone ? -1 : c.along());
        return k;
    };
    seen.insert(keyOf(start));
    for (size_t i = 0; i < lots.size(); ++i) {
        for (int c = 0; c < static_cast<int>(lots[i].cars.size()); ++c) {
            if (lots[i].cars[c].gone) continue;
            for (const int dir : {1, -1}) {
                Board next = lots[i];
                if (!parking::play(next, {c, dir}).changesBoard()) continue;
                if (!seen.insert(keyOf(next)).second) continue;
                lots.push_back(next);
                depth.push_back(depth[i] + 1);
            }
        }
    }
    return lots;
}

TEST(StateSpace, AgreesWithThePlainSolverOnRandomLots) {
    Numbers n{2027};
    int solvable = 0, withSeveralGoodFirstMoves = 0;
    for (int lot = 0; lot < 300; ++lot) {
        const Board board = randomLot(n);
        if (board.cars.empty()) continue;
        const parking::Solution plain = parking::solve(board);
        const StateSpace space(board);
        ASSERT_EQ(space.outcome(), plain.outcome) << lot;
        if (!plain.solved()) continue;
        ++solvable;
        std::vector<int> depth;
        const std::vector<Board> lots = reachable(board, depth);
        Difficulty expected;
        expected.par = plain.par();
        expected.repositions = plain.par() - static_cast<int>(board.cars.size());
        expected.states = lots.size();
        for (size_t i = 1; i < lots.size(); ++i) {
            if (depth[i] > parking::kDeadEndDepth) continue;
            const parking::Solution from = parking::solve(lots[i]);
            if (!from.solved()) ++expected.deadEnds;
            if (depth[i] == 1 && from.solved() && from.par() == plain.par() - 1) ++expected.firstMovesAtPar;
            // Any lot met on the way gets the same count of moves, and a move that keeps to it.
            const std::optional<size_t> at = space.find(lots[i]);
            ASSERT_TRUE(at.has_value()) << lot;
            EXPECT_EQ(space.movesToClear(*at), from.solved() ? from.par() : StateSpace::kNoWayOut) << lot;
            if (const std::optional<Move> best = space.bestMove(lots[i])) {
                Board after = lots[i];
                parking::play(after, *best);
                EXPECT_EQ(parking::solve(after).par(), from.par() - 1) << lot;
            } else {
                EXPECT_TRUE(!from.solved() || from.par() == 0) << lot;
            }
        }
        EXPECT_EQ(space.difficulty(), expected) << lot;
        withSeveralGoodFirstMoves += expected.firstMovesAtPar > 1 ? 1 : 0;
    }
    // The lots must exercise what is checked. (A lot that a single slide traps is rare under
    // this rule: none turns up here, so dead ends are counted by the plain solver's verdict.)
    EXPECT_GT(solvable, 100);
    EXPECT_GT(withSeveralGoodFirstMoves, 20);
}

}  // namespace
