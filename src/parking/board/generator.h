// Level sets made from a seed: lots of rising difficulty, each proven solvable and unlike the others.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "parking/board/draw_number.h"
#include "parking/board/level_file.h"
#include "parking/board/solver.h"

namespace parking {

// What one level of a set should be.
struct LevelPlan {
    int width = 4, height = 4;
    int cars = 1;
    int hurdles = 0;  // besides those of the knots
    // Knots: four cars that hold each other in a ring, so that none can leave until one of them
    // has slid aside; each costs one move beyond one per car.
    int knots = 0;
    int par = 1;              // the exact par wanted
    int maxFreeAtStart = 1;   // cars that may leave with the very first swipe
    bool parAtLeast = false;  // any par from `par` up will do
};

struct GeneratorSettings {
    uint64_t seed = 1;
    int count = 64;          // levels in the set
    int finalCars = 14;      // cars in the last level
    int finalKnots = 2;      // knots in the last levels
    int searchSteps = 1000;  // changes tried on one lot before starting again from a fresh one
    int freshLots = 300;     // fresh lots tried before giving up
    SolveLimits limits{150'000};
    // Hears, each time the search for one level starts again from a fresh lot, how many it has
    // tried so far.
    std::function<void(int lotsTried)> onSearch;
};

// The knots the generator plants, as pictures (see board_picture.h) whose '+' cells it keeps
// free for the knot's cars to get out; cars A, C, K, L leave last to the left, down, right, up.
const std::vector<std::vector<std::string_view>>& knotPictures();

// Colours and bodies at random (through `draw`), touching cars then kept apart by colour; vans are
// the long cars. Each car drives out nose first: it faces the way of its last move in `solution`.
void dress(Board& board, const Solution& solution, const DrawNumber& draw);

// The plan of every level of a set: cars, lot, and a par that never falls from one level to the next.
std::vector<LevelPlan> planLevelSet(const GeneratorSettings& settings);

// The same text for every mirror image of a lot, whatever its colours, styles or facings: two
// levels with the same key are the same puzzle.
std::string layoutKey(const Board& board);

struct GeneratedLevel {
    Level level;
    int freeAtStart = 0;
    size_t statesSeen = 0;
    int lotsTried = 0;  // fresh lots the search started from
};

// A level that meets the plan exactly and whose layout is not among `taken`. Deterministic for
// a seed. Cars face the way they finally leave. Throws std::runtime_error when no such lot
// turns up.
GeneratedLevel generateLevel(const LevelPlan& plan, uint64_t seed, const std::set<std::string>& taken,
                             const GeneratorSettings& settings);
// The same from a draw source of the caller's (the engine's random numbers, say).
GeneratedLevel generateLevel(const LevelPlan& plan, const DrawNumber& draw,
                             const std::set<std::string>& taken, const GeneratorSettings& settings);

// `onLevel`, when given, hears of each level as soon as it is made and proven (index from 0),
// so a caller can write it at once.
std::vector<GeneratedLevel> generateLevelSet(
    const GeneratorSettings& settings,
    const std::function<void(int index, const GeneratedLevel& level)>& onLevel = nullptr);

}  // namespace parking
