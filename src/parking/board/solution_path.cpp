// The path is short (a level's par), so a lookup compares the lot with each step in turn.
#include "parking/board/solution_path.h"

namespace parking {

// Replays a solution on a copy of the start lot and records the cars' places before the first move
// and after each one. Lookups compare a board with these records and return the move that follows
// the matching lot. An unsolved solution leaves both lists empty, so lookups find nothing.
SolutionPath::SolutionPath(const Board& start, const Solution& solution) {
    if (!solution.solved()) return;
    Board lot = start;
    lots_.push_back(placesOf(lot));
    for (const Move& m : solution.moves) {
        moves_.push_back(m);
        play(lot, m);
        lots_.push_back(placesOf(lot));
    }
}

SolutionPath SolutionPath::of(const Board& start, SolveLimits limits) {
    return SolutionPath(start, solve(start, limits));
}

SolutionPath::Places SolutionPath::placesOf(const Board& board) {
    Places p;
    p.reserve(board.cars.size());
    for (const BoardCar& car : board.cars) p.push_back(static_cast<int8_t>(car.gone ? -1 : car.along()));
    return p;
}

std::optional<size_t> SolutionPath::stepOf(const Board& board) const {
    if (lots_.empty() || board.cars.size() != lots_.front().size()) return std::nullopt;
    // Runs over moves, not lots, so the final lot has no step: three moves give four lots, of
    // which 0 to 2 can match. Only car count and places are compared, so the board must list the
    // same lot's cars in the same order.
    for (size_t i = 0; i < moves_.size(); ++i) {
        const Places& p = lots_[i];
        bool same = true;
        for (size_t c = 0; c < p.size() && same; ++c) {
            const BoardCar& car = board.cars[c];
            same = p[c] == (car.gone ? -1 : car.along());
        }
        if (same) return i;
    }
    return std::nullopt;
}

std::optional<Move> SolutionPath::nextFrom(const Board& board) const {
    const std::optional<size_t> step = stepOf(board);
    if (!step) return std::nullopt;
    return moves_[*step];
}

bool SolutionPath::onPath(const Board& board) const {
    return stepOf(board).has_value();
}

}  // namespace parking
