// The one check of a level that the game (as a level is entered) and the level tool both run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parking/board/level_file.h"
#include "parking/board/solver.h"

namespace parking {

struct LevelCheck {
    // One line each, "<source>: <what is wrong>", in this order: the solver gave up, no way out,
    // a par other than the fewest moves, two touching cars drawn in one colour. Empty: playable.
    std::vector<std::string> faults;
    Solution solution;  // what the solver found (a shortest solution when solved)

    explicit operator bool() const { return faults.empty(); }
    const std::string& firstFault() const { return faults.front(); }
};

// Solves the lot and holds it to its file: a level passes when every car can be driven out, in
// exactly `par` moves at best, with no two touching cars of one paint. Pure: safe on any thread.
LevelCheck checkLevel(const Level& level, std::string_view source, SolveLimits limits = {});

}  // namespace parking
