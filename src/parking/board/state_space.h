// Every lot reachable from a level's start, with each one's fewest moves to a clear lot: the
// difficulty a level carries beyond its par, and the hardest lot a set of cars can stand in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "parking/board/board.h"
#include "parking/board/difficulty.h"
#include "parking/board/solver.h"

namespace parking {

class StateSpace {
  public:
    static constexpr uint16_t kNoWayOut = 0xFFFF;

    // Searches every lot reachable from `board` (up to limits.maxStates of them).
    explicit StateSpace(const Board& board, SolveLimits limits = {});
    StateSpace(const StateSpace&) = delete;
    StateSpace& operator=(const StateSpace&) = delete;
    ~StateSpace();

    // Solved when the lot can be cleared, Unsolvable when not, GaveUp when the limit cut the search.
    Solution::Outcome outcome() const { return outcome_; }
    size_t size() const;
    // Fewest moves from lot i (0 is the start) to a clear lot, or kNoWayOut.
    uint16_t movesToClear(size_t i) const { return toClear_[i]; }
    // Moves from the start to lot i along the search.
    uint16_t depth(size_t i) const { return depth_[i]; }
    Board boardAt(size_t i) const;
    // Cars still in lot i.
    int carsInLot(size_t i) const;
    // The index of the lot, if it is reachable from the start.
    std::optional<size_t> find(const Board& board) const;
    // The first move of a shortest way out from a reachable lot; nothing when there is none.
    std::optional<Move> bestMove(const Board& board) const;

    // Only meaningful when outcome() is Solved.
    Difficulty difficulty() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Solution::Outcome outcome_ = Solution::Outcome::Unsolvable;
    std::vector<uint16_t> depth_;
    std::vector<uint16_t> toClear_;
};

// The difficulty of a level; nothing when it cannot be cleared or the search gave up.
std::optional<Difficulty> difficultyOf(const Board& board, SolveLimits limits = {});

}  // namespace parking
