// Lots drawn as text, for tests and the level tool: one letter per car, '#' a hurdle, '.' free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parking/board/board.h"

namespace parking {

// Rows from the top ("wall-top" side, y = height - 1) down. Each letter marks the cells of one
// car, in a row (along x) or a column (along y); cars are numbered in the order of their
// letters ('A' is car 0 when present, then 'B', ...). Every car faces +1; cars that touch get
// different colours (colourApart), the others colour 0. Throws
// std::invalid_argument for a picture that is not a sound lot.
Board boardFromPicture(const std::vector<std::string_view>& rows);

// The lot in the same form, cars lettered by index (A-Z, then a-z), gone cars left out.
std::vector<std::string> pictureOf(const Board& board);

}  // namespace parking
