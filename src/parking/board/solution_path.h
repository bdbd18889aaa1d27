// A shortest way out of a lot kept with the lot after each of its moves, so the next move from
// any lot on the way is a lookup rather than a search.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parking/board/board.h"
#include "parking/board/solver.h"

namespace parking {

class SolutionPath {
  public:
    SolutionPath() = default;
    // `solution` must be a solution of `start` (moves that each change the lot).
    SolutionPath(const Board& start, const Solution& solution);
    // Solves `start` and keeps the way out; empty when there is none.
    static SolutionPath of(const Board& start, SolveLimits limits = {});

    // The move to make from `board` when it stands on the path (not at its end); nothing otherwise.
    std::optional<Move> nextFrom(const Board& board) const;
    bool onPath(const Board& board) const;
    bool empty() const { return moves_.empty(); }
    size_t size() const { return moves_.size(); }

  private:
    using Places = std::vector<int8_t>;  // each car's place along its axis, or -1 once gone
    static Places placesOf(const Board& board);
    std::optional<size_t> stepOf(const Board& board) const;

    std::vector<Places> lots_;  // lots_[i]: the lot before moves_[i]; one more at the end
    std::vector<Move> moves_;
};

}  // namespace parking
