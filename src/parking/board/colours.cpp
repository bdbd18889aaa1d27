// Keeping touching cars apart by colour.
#include "parking/board/colours.h"

#include <array>
#include <vector>

namespace parking {

int renderedColour(const BoardCar& car) {
    return ((car.colour % kBodyColours) + kBodyColours) % kBodyColours;
}

bool touching(const BoardCar& a, const BoardCar& b) {
    const int ax1 = a.x + (a.axis == Axis::Horizontal ? a.length : 1);
    const int ay1 = a.y + (a.axis == Axis::Vertical ? a.length : 1);
    const int bx1 = b.x + (b.axis == Axis::Horizontal ? b.length : 1);
    const int by1 = b.y + (b.axis == Axis::Vertical ? b.length : 1);
    // Boxes [x, x1) x [y, y1) that meet along a side: they overlap on one axis and abut on the other.
    const bool overlapX = a.x < bx1 && b.x < ax1;
    const bool overlapY = a.y < by1 && b.y < ay1;
    const bool abutX = ax1 == b.x || bx1 == a.x;
    const bool abutY = ay1 == b.y || by1 == a.y;
    return (overlapY && abutX) || (overlapX && abutY);
}

std::optional<std::pair<int, int>> touchingSameColour(const Board& board) {
    const int n = static_cast<int>(board.cars.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const BoardCar& a = board.cars[i];
            const BoardCar& b = board.cars[j];
            if (a.gone || b.gone) continue;
            if (renderedColour(a) == renderedColour(b) && touching(a, b)) return std::pair{i, j};
        }
    return std::nullopt;
}

int colourApart(Board& board) {
    const int n = static_cast<int>(board.cars.size());
    std::array<int, kBodyColours> used{};
    for (const BoardCar& car : board.cars) ++used[renderedColour(car)];
    int changed = 0;
    // A car keeps its paint unless an earlier car that touches it has that paint; changing the
    // later car of each clash keeps the first cars of a file as their author chose them.
    for (int i = 0; i < n; ++i) {
        BoardCar& car = board.cars[i];
        std::array<bool, kBodyColours> taken{};
        bool clash = false;
        for (int j = 0; j < n; ++j) {
            if (j == i || !touching(car, board.cars[j])) continue;
            const int c = renderedColour(board.cars[j]);
            taken[c] = true;
            clash = clash || (j < i && c == renderedColour(car));
        }
        if (!clash) continue;
        int best = -1;
        for (int c = 0; c < kBodyColours; ++c)
            if (!taken[c] && (best < 0 || used[c] < used[best])) best = c;
        // Only a van with eight neighbours, each in a paint of its own, can find none free: it
        // keeps its paint, and the level check goes on refusing the lot.
        if (best < 0) continue;
        --used[renderedColour(car)];
        car.colour = best;
        ++used[best];
        ++changed;
    }
    return changed;
}

}  // namespace parking
