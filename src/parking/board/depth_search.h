// Levels that need thought: cars packed tight in a fenced lot whose every row and column lets its
// cars out at one end only, changed one car or fence at a time and kept whenever the solver's count
// of moves that only make room comes no further from the plan.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "parking/board/draw_number.h"
#include "parking/board/generator.h"

namespace parking {

// What one level should be.
struct DepthPlan {
    // The cells the cars stand in; the fence's hurdles stand on a line of cells around them.
    int width = 5, height = 5;
    int cars = 8;
    int repositions = 2;  // exactly this many moves beyond one per car
    // Lots reachable from the start, at most: past this a lot is loose rather than deep, and slow
    // to prove, to measure in the level check and to hint from.
    size_t maxStates = 40'000;
};

// Where a search stands, each time it starts a fresh lot or the lot in hand comes nearer the plan.
struct DepthProgress {
    int lot = 1;           // fresh lots started, from 1
    int step = 0;          // changes tried on this lot
    int repositions = -1;  // of the lot in hand; -1 while none of this lot's changes was solvable
};

struct DepthSearch {
    int stepsPerLot = 6000;  // changes tried on one lot before starting again from a fresh one
    int freshLots = 40;      // fresh lots tried before giving up
    std::function<void(const DepthProgress&)> onProgress;
};

// A level that meets the plan exactly and whose layout is not among `taken`: proven at its par,
// measured, dressed (colours apart, each car facing the way it finally leaves), hurdles of the
// fence that hold no car back left out, and border lines left without a hurdle cut off.
// Deterministic for a draw source. Throws std::runtime_error when no such lot turns up.
GeneratedLevel growLevel(const DepthPlan& plan, const DrawNumber& draw, const std::set<std::string>& taken,
                         const DepthSearch& search = {});

// A set whose cars and repositions both rise from the first level to the last, never falling,
// in lots packed about four parts in five full.
struct DepthSetPlan {
    int count = 64;
    int firstCars = 9, finalCars = 16;
    int firstRepositions = 2, finalRepositions = 9;
};
std::vector<DepthPlan> planDepthSet(const DepthSetPlan& set);

}  // namespace parking
