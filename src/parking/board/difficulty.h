// How hard a level is beyond its par, as the solver measures it and a level file stores it.
#pragma once

#include <cstddef>

namespace parking {

// Positions within this many moves of the start are searched for dead ends.
inline constexpr int kDeadEndDepth = 3;

struct Difficulty {
    int par = 0;
    int repositions = 0;      // par minus cars: moves that only make room for another car
    int firstMovesAtPar = 0;  // distinct first moves after which the par can still be met
    int deadEnds = 0;         // lots within kDeadEndDepth moves from which the lot can no longer be cleared
    size_t states = 0;        // lots reachable from the start
    bool operator==(const Difficulty&) const = default;
};

}  // namespace parking
