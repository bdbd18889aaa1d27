// Sliding cars on the grid: the move rule every part of the parking mode agrees on.
#include "parking/board/board.h"

#include <cassert>

namespace parking {

std::string_view wallName(Wall wall) {
    switch (wall) {
        case Wall::Left:
            return "wall-left";
        case Wall::Right:
            return "wall-right";
        case Wall::Bottom:
            return "wall-bottom";
        case Wall::Top:
            return "wall-top";
    }
    // Reached only by a value outside the enum.
    return "wall-left";
}

Wall wallAhead(Axis axis, int direction) {
    if (axis == Axis::Horizontal) return direction > 0 ? Wall::Right : Wall::Left;
    return direction > 0 ? Wall::Top : Wall::Bottom;
}

bool BoardCar::covers(int cx, int cy) const {
    if (axis == Axis::Horizontal) return cy == y && cx >= x && cx < x + length;
    return cx == x && cy >= y && cy < y + length;
}

int Board::carsLeft() const {
    int n = 0;
    for (const BoardCar& car : cars) n += car.gone ? 0 : 1;
    return n;
}

// Hurdles go in first, so a car on the same cell replaces the hurdle. Cells outside the lot are
// skipped, and gone cars take up none.
Occupancy::Occupancy(const Board& board) : cells(board.width * board.height, kEmpty), width(board.width) {
    for (int i = 0; i < static_cast<int>(board.hurdles.size()); ++i) {
        const Hurdle& h = board.hurdles[i];
        // Hurdle 0 is stored as -2 and hurdle 3 as -5, so the sign alone tells hurdles from car
        // indices, with -1 left for empty.
        if (board.inside(h.x, h.y)) cells[h.y * width + h.x] = kHurdleBase - i;
    }
    for (int i = 0; i < static_cast<int>(board.cars.size()); ++i) {
        const BoardCar& car = board.cars[i];
        if (car.gone) continue;
        const int dx = car.axis == Axis::Horizontal ? 1 : 0;
        const int dy = 1 - dx;
        for (int k = 0; k < car.length; ++k) {
            const int cx = car.x + dx * k, cy = car.y + dy * k;
            if (board.inside(cx, cy)) cells[cy * width + cx] = i;
        }
    }
}

// Builds the occupancy for this one call; to try several moves on an unchanged board, build it
// once and use the other overload.
Slide slide(const Board& board, Move move) {
    return slide(board, Occupancy(board), move);
}

Slide slide(const Board& board, const Occupancy& occupancy, Move move) {
    const BoardCar& car = board.cars[move.car];
    assert(!car.gone);
    // Zero counts as a falling move, and the returned move holds the direction as +1 or -1.
    const int dir = move.direction > 0 ? 1 : -1;
    const int dx = car.axis == Axis::Horizontal ? dir : 0;
    const int dy = car.axis == Axis::Vertical ? dir : 0;
    Slide s;
    s.move = {move.car, dir};
    s.fromX = s.toX = car.x;
    s.fromY = s.toY = car.y;
    // The cell just ahead of the car's front end.
    const int reach = dir > 0 ? car.length : -1;
    // x is the lowest covered cell, so the offset depends on the direction: a two-cell car at x =
    // 2 looks at 4 going right and at 1 going left.
    int aheadX = car.x + (car.axis == Axis::Horizontal ? reach : 0);
    int aheadY = car.y + (car.axis == Axis::Vertical ? reach : 0);
    while (board.inside(aheadX, aheadY)) {
        const int what = occupancy.at(aheadX, aheadY);
        if (what != Occupancy::kEmpty && what != move.car) {
            s.stop = what >= 0 ? Stop::Car : Stop::Hurdle;
            // The same subtraction undoes the hurdle encoding: -2 - (-5) = 3.
            s.blocker = what >= 0 ? what : Occupancy::kHurdleBase - what;
            return s;
        }
        s.toX += dx;
        s.toY += dy;
        aheadX += dx;
        aheadY += dy;
        ++s.cells;
    }
    // The loop ran off the grid without a blocker. In a lot 6 wide, a two-cell car going right
    // from x = 2 passes cells 4 and 5, so toX is 4 and cells is 2.
    s.stop = Stop::LeftLot;
    s.wall = wallAhead(car.axis, dir);
    return s;
}

Slide play(Board& board, Move move) {
    const Slide s = slide(board, move);
    BoardCar& car = board.cars[move.car];
    car.x = s.toX;
    car.y = s.toY;
    // A gone car keeps its last position inside the lot, so code that reads positions must check
    // gone first.
    if (s.stop == Stop::LeftLot) car.gone = true;
    return s;
}

CellPoint centreOf(const BoardCar& car) {
    const float half = car.length * 0.5f;
    if (car.axis == Axis::Horizontal) return {car.x + half, car.y + 0.5f};
    return {car.x + 0.5f, car.y + half};
}

}  // namespace parking
