// Body colours on the lot: two cars that touch must not share one, or they read as a single car.
#pragma once

#include <optional>
#include <utility>

#include "parking/board/board.h"

namespace parking {

// Colour indices wrap at this many body paints, as the car models draw them.
inline constexpr int kBodyColours = 8;

// The paint a car is drawn in: its colour index wrapped into the body paints.
int renderedColour(const BoardCar& car);

// True when a cell of one car shares a side with a cell of the other (corners do not count).
bool touching(const BoardCar& a, const BoardCar& b);

// The first pair of cars (lower index first) in the lot that touch and are drawn in one colour.
std::optional<std::pair<int, int>> touchingSameColour(const Board& board);

// Gives new colours to as few cars as it can so that no two touching cars share one; each car
// that must change takes the paint least used in the lot among those its neighbours leave free
// (the lowest index on a tie). Deterministic; cells, axes, lengths and styles stay. Returns the
// number of cars recoloured.
int colourApart(Board& board);

}  // namespace parking
