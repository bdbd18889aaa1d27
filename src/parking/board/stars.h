// Stars for a won level: three at par, fewer the more swipes beyond it.
#pragma once

namespace parking {

// Moves the player may spend and still earn two stars.
int twoStarMoves(int par);

// 3 when moves <= par, 2 up to twoStarMoves(par), else 1: winning always earns one.
int starsFor(int moves, int par);

}  // namespace parking
