// Fewest moves that drive every car out of a lot (breadth-first over lot states), and the hint.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "parking/board/board.h"

namespace parking {

struct SolveLimits {
    size_t maxStates = 3'000'000;  // lot states kept before the search gives up
};

struct Solution {
    enum class Outcome { Solved, Unsolvable, GaveUp };
    Outcome outcome = Outcome::Unsolvable;
    std::vector<Move> moves;  // a shortest solution when Solved; every move changes the lot
    size_t statesSeen = 0;

    bool solved() const { return outcome == Outcome::Solved; }
    int par() const { return static_cast<int>(moves.size()); }
};

// A move that changes nothing (a car already touching what is in its way) is not a move here.
// The board must be sound (cars inside the lot, nothing on one cell twice, at most 32 cars in
// the lot, sides of at most 16 cells); cars already gone stay gone.
Solution solve(const Board& board, SolveLimits limits = {});

// The first move of a shortest solution from this lot, or nothing when no way out is left (or
// the lot is already clear).
std::optional<Move> hint(const Board& board, SolveLimits limits = {});

// Cars that could drive out with the very first swipe.
int carsFreeToLeave(const Board& board);

}  // namespace parking
