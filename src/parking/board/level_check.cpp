// A level held to what its file claims.
#include "parking/board/level_check.h"

#include "parking/board/colours.h"

namespace parking {

// Solves the board, holds the answer to the level's own par and then looks for touching cars drawn
// alike. The three solver faults exclude one another, so a level collects at most two faults.
LevelCheck checkLevel(const Level& level, std::string_view source, SolveLimits limits) {
    LevelCheck check;
    const std::string at = std::string(source) + ": ";
    check.solution = solve(level.board, limits);
    const Solution& s = check.solution;
    if (s.outcome == Solution::Outcome::GaveUp)
        check.faults.push_back(at + "the solver gave up after " + std::to_string(s.statesSeen) +
                               " lot states");
    else if (!s.solved())
        check.faults.push_back(at + "no way to drive every car out");
    else if (s.par() != level.par)
        check.faults.push_back(at + "par: is " + std::to_string(level.par) + " but the fewest moves are " +
                               std::to_string(s.par()));
    // Looked for whatever the solver found, even after it gave up. The first car of the pair is
    // enough to name the colour, as both are drawn in it.
    if (const auto pair = touchingSameColour(level.board))
        check.faults.push_back(at + "cars[" + std::to_string(pair->first) + "] and cars[" +
                               std::to_string(pair->second) + "] touch and are both drawn in colour " +
                               std::to_string(renderedColour(level.board.cars[pair->first])));
    return check;
}

}  // namespace parking
