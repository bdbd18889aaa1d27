// Turning text pictures into lots and back.
#include "parking/board/board_picture.h"

#include <map>
#include <stdexcept>

#include "parking/board/colours.h"

namespace parking {

namespace {

// Indices 0 to 25 give A to Z and 26 to 51 give a to z.
char letterOf(int index) {
    return index < 26 ? static_cast<char>('A' + index) : static_cast<char>('a' + index - 26);
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Letters sort A-Z before a-z, matching letterOf.
int letterRank(char c) {
    return c <= 'Z' ? c - 'A' : 26 + (c - 'a');
}

}  // namespace

Board boardFromPicture(const std::vector<std::string_view>& rows) {
    // Must come before rows.front(), which needs at least one row.
    if (rows.empty()) throw std::invalid_argument("empty picture");
    Board board;
    board.height = static_cast<int>(rows.size());
    board.width = static_cast<int>(rows.front().size());
    // The map is ordered by rank, so cars enter the board in letter order, wherever they stand in
    // the picture.
    std::map<int, std::vector<std::pair<int, int>>> cells;  // by letter rank
    for (int r = 0; r < board.height; ++r) {
        if (static_cast<int>(rows[r].size()) != board.width) throw std::invalid_argument("ragged picture");
        // The first row is the top of the lot: with 6 rows, row 0 becomes y 5 and row 5 becomes y
        // 0.
        const int y = board.height - 1 - r;
        for (int x = 0; x < board.width; ++x) {
            const char c = rows[r][x];
            if (c == '#') {
                board.hurdles.push_back({x, y, 0});
            } else if (isLetter(c)) {
                cells[letterRank(c)].push_back({x, y});
            } else if (c != '.') {
                throw std::invalid_argument(std::string("unknown mark '") + c + "'");
            }
        }
    }
    for (const auto& [rank, at] : cells) {
        BoardCar car;
        int minX = 99, minY = 99, maxX = -1, maxY = -1;
        for (const auto& [x, y] : at) {
            minX = std::min(minX, x), minY = std::min(minY, y);
            maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
        car.x = minX;
        car.y = minY;
        car.axis = minY == maxY ? Axis::Horizontal : Axis::Vertical;
        car.length = static_cast<int>(at.size());
        // Exactly one extent must be flat. A single cell is flat in both and an L or a block in
        // neither, so all of these are refused.
        const bool straight = (minX == maxX) != (minY == maxY);
        // Comparing the span with the cell count catches gaps: "A.A" spans 3 cells but holds 2.
        const int span = car.axis == Axis::Horizontal ? maxX - minX + 1 : maxY - minY + 1;
        if (!straight || span != car.length || car.length < 2 || car.length > 3)
            throw std::invalid_argument(std::string("car '") + letterOf(rank) + "' is not a straight 2 or 3");
        board.cars.push_back(car);
    }
    // Runs once all the cars are on the board.
    colourApart(board);
    return board;
}

// Letters come from a car's index, not from the picture it was read from: cars drawn as B and D
// come back as A and B. Every hurdle becomes '#', so its kind is lost.
std::vector<std::string> pictureOf(const Board& board) {
    std::vector<std::string> rows(board.height, std::string(board.width, '.'));
    auto put = [&](int x, int y, char c) {
        // Cells outside the lot are skipped, and y is flipped back so the top row comes first.
        if (board.inside(x, y)) rows[board.height - 1 - y][x] = c;
    };
    for (const Hurdle& h : board.hurdles) put(h.x, h.y, '#');
    for (int i = 0; i < static_cast<int>(board.cars.size()); ++i) {
        const BoardCar& car = board.cars[i];
        // A gone car still uses up its index, so the others keep their letters as the lot empties.
        if (car.gone) continue;
        for (int k = 0; k < car.length; ++k)
            put(car.x + (car.axis == Axis::Horizontal ? k : 0), car.y + (car.axis == Axis::Vertical ? k : 0),
                letterOf(i));
    }
    return rows;
}

}  // namespace parking
