// The parking level of the day: made on the device from the day's seed, the same on every machine.
#pragma once

#include <cstdint>

#include "parking/board/level_file.h"

namespace parking {

inline constexpr int kDailyMaxCars = 10;

// A level of 7 to 9 cars (never more than kDailyMaxCars), one ring of four among them that holds itself until
// one car slides aside, proven solvable at its `par` (and measured: `difficulty`), with touching cars in
// different colours. Its numbers come only from the engine's random source seeded with `seed`, so a seed
// gives the same level everywhere. Takes well under 200 ms.
Level dailyPuzzle(uint64_t seed);

}  // namespace parking
