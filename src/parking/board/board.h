// The parking lot as a grid: cars, hurdles and the one move a swipe makes, with no engine types.
#pragma once

#include <string_view>
#include <vector>

namespace parking {

// Cell (x, y): x grows towards "wall-right", y towards "wall-top". A scene maps x to world X and
// y to world Z, so a direction of +1 along either axis is the car's direction of +1.
enum class Axis { Horizontal, Vertical };
enum class Wall { Left, Right, Bottom, Top };

std::string_view wallName(Wall wall);  // "wall-left", "wall-right", "wall-bottom", "wall-top"
Wall wallAhead(Axis axis, int direction);

struct BoardCar {
    int x = 0;  // the covered cell nearest (0, 0)
    int y = 0;
    Axis axis = Axis::Horizontal;
    int length = 2;     // 2 or 3 cells
    int facing = 1;     // +1 when the nose points towards growing x (or y), else -1
    int colour = 0;     // body colour index
    int style = 0;      // body style index
    bool gone = false;  // has left the lot

    bool covers(int cx, int cy) const;
    int along() const { return axis == Axis::Horizontal ? x : y; }  // the coordinate a move changes
};

struct Hurdle {
    int x = 0;
    int y = 0;
    int kind = 0;  // which obstacle stands there
};

struct Board {
    int width = 0;
    int height = 0;
    std::vector<BoardCar> cars{};
    std::vector<Hurdle> hurdles{};

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    int carsLeft() const;
    bool cleared() const { return carsLeft() == 0; }
};

// One swipe: car `car` (index into Board::cars) sent towards growing (+1) or falling (-1)
// coordinates along its own axis. Forward is direction == facing.
struct Move {
    int car = 0;
    int direction = 1;
    bool operator==(const Move&) const = default;
};

enum class Stop { Car, Hurdle, LeftLot };

// Where a move ends: against the first car or hurdle in the way, or out through the wall ahead.
struct Slide {
    Move move;
    int fromX = 0, fromY = 0;
    int toX = 0, toY = 0;  // where the car stands after the move; for LeftLot, the last cell
                           // position inside the lot before it drove through the wall
    int cells = 0;         // cells travelled inside the lot
    Stop stop = Stop::Car;
    int blocker = -1;        // index of the car or hurdle it stopped against
    Wall wall = Wall::Left;  // for LeftLot, the wall it left through

    // False when the car already touched what stands in its way: the swipe changes nothing.
    bool changesBoard() const { return stop == Stop::LeftLot || cells > 0; }
};

// What stands on each cell, row by row (index y * width + x).
struct Occupancy {
    static constexpr int kEmpty = -1;
    static constexpr int kHurdleBase = -2;  // hurdle i is stored as kHurdleBase - i
    std::vector<int> cells;
    int width = 0;

    explicit Occupancy(const Board& board);
    int at(int x, int y) const { return cells[y * width + x]; }
};

// The outcome of a move on the board; the car must be in the lot.
Slide slide(const Board& board, Move move);
Slide slide(const Board& board, const Occupancy& occupancy, Move move);
// Plays the move: the car stands where the slide ends, or is gone.
Slide play(Board& board, Move move);

// Centre of the car in cell units (the lot spans 0..width by 0..height).
struct CellPoint {
    float x = 0, y = 0;
};
CellPoint centreOf(const BoardCar& car);

}  // namespace parking
