// Star thresholds: a margin that grows with the level so long levels forgive a few slips.
#include "parking/board/stars.h"

#include <algorithm>

namespace parking {

int twoStarMoves(int par) {
    return par + std::max(2, par / 3);
}

int starsFor(int moves, int par) {
    if (moves <= par) return 3;
    if (moves <= twoStarMoves(par)) return 2;
    return 1;
}

}  // namespace parking
