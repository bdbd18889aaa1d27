// The move rule: a car slides along its axis until something stops it or it leaves the lot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parking/board/board.h"
#include "parking/board/board_picture.h"

namespace {

using parking::Axis;
using parking::Board;
using parking::Stop;
using parking::Wall;

// Plays moves on small boards drawn as text and checks where the car ends, what stopped it and how
// the board is left. Letters number the cars, so A is car 0 and B is car 1. The rows are written
// from the top down while y counts up from the bottom, so the last string is y = 0. A move names a
// car and a direction along its axis: 1 is right or up, -1 left or down.
struct SlideCase {
    const char* name;
    std::vector<std::string_view> picture;
    parking::Move move;
    Stop stop;
    int toX, toY, cells;
    int blocker;  // car or hurdle index; -1 when it leaves
    Wall wall;    // checked only when it leaves
};

// Prints the readable name on failure instead of the bytes of the struct.
void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

// A car's place is its left or bottom cell, and for a car that leaves it is the last place inside
// the lot. In the first case a car of length 2 in a row of 5 ends at 5 - 2 = 3 after 3 cells.
// Against the car at x = 4 it stops at x = 2 after 2 cells.
const SlideCase kSlides[] = {
    {"free row leaves right", {"AA...", "....."}, {0, 1}, Stop::LeftLot, 3, 1, 3, -1, Wall::Right},
    {"free row leaves left", {"..AA.", "....."}, {0, -1}, Stop::LeftLot, 0, 1, 2, -1, Wall::Left},
    {"at the wall leaves at once", {"...AA", "....."}, {0, 1}, Stop::LeftLot, 3, 1, 0, -1, Wall::Right},
    {"column leaves top", {"...", ".A.", ".A."}, {0, 1}, Stop::LeftLot, 1, 1, 1, -1, Wall::Top},
    {"column leaves bottom", {".A.", ".A.", "..."}, {0, -1}, Stop::LeftLot, 1, 0, 1, -1, Wall::Bottom},
    {"stops against a car", {"AA..B", "....B"}, {0, 1}, Stop::Car, 2, 1, 2, 1, Wall::Left},
    {"stops against a hurdle", {"AAA.#.", "......"}, {0, 1}, Stop::Hurdle, 1, 1, 1, 0, Wall::Left},
    {"touching already: no change", {"AAB.", "..B."}, {0, 1}, Stop::Car, 0, 1, 0, 1, Wall::Left},
    {"vertical stops under a row car",
     {"BB.", "...", "A..", "A.."},
     {0, 1},
     Stop::Car,
     0,
     1,
     1,
     1,
     Wall::Left},
    {"a car across the far side does not stop it",
     {"A..", "A..", "...", ".BB"},
     {0, -1},
     Stop::LeftLot,
     0,
     0,
     2,
     -1,
     Wall::Bottom},
};

class Slides : public testing::TestWithParam<SlideCase> {};

TEST_P(Slides, EndWhereTheRuleSays) {
    const SlideCase& c = GetParam();
    Board board = parking::boardFromPicture(c.picture);
    // play() both reports the slide and carries it out on `board`, so the checks below compare the
    // report with the changed board.
    const parking::Slide s = parking::play(board, c.move);
    EXPECT_EQ(s.stop, c.stop);
    EXPECT_EQ(s.toX, c.toX);
    EXPECT_EQ(s.toY, c.toY);
    EXPECT_EQ(s.cells, c.cells);
    EXPECT_EQ(s.blocker, c.blocker);
    // Leaving counts as a change even after 0 cells, as for a car already at the wall; being
    // blocked after 0 cells does not.
    EXPECT_EQ(s.changesBoard(), c.stop == Stop::LeftLot || c.cells > 0);
    if (c.stop == Stop::LeftLot) {
        EXPECT_EQ(s.wall, c.wall);
        EXPECT_TRUE(board.cars[c.move.car].gone);
    } else {
        EXPECT_FALSE(board.cars[c.move.car].gone);
        EXPECT_EQ(board.cars[c.move.car].x, c.toX);
        EXPECT_EQ(board.cars[c.move.car].y, c.toY);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, Slides, testing::ValuesIn(kSlides), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest takes only letters, digits and underscores in a name, so "touching already: no
    // change" becomes "touching_already__no_change". The cast is needed because isalnum is
    // undefined for negative char values.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Board, AGoneCarNoLongerBlocksAndTheLotEmpties) {
    Board board = parking::boardFromPicture({"AA.B", "...B"});
    EXPECT_EQ(parking::play(board, {0, 1}).stop, Stop::Car);
    // B stands in column 3 and leaves through the bottom. Its index stays valid afterwards, and A,
    // stopped at x = 1, can now go on to the right.
    EXPECT_EQ(parking::play(board, {1, -1}).stop, Stop::LeftLot);
    EXPECT_EQ(board.carsLeft(), 1);
    const parking::Slide out = parking::play(board, {0, 1});
    EXPECT_EQ(out.stop, Stop::LeftLot);
    EXPECT_EQ(out.wall, Wall::Right);
    EXPECT_TRUE(board.cleared());
}

TEST(Board, PictureRoundTripKeepsAxesLengthsAndHurdles) {
    const std::vector<std::string_view> rows = {"AAA.#", "B..C.", "B..C.", "..DD."};
    const Board board = parking::boardFromPicture(rows);
    ASSERT_EQ(board.cars.size(), 4u);
    EXPECT_EQ(board.cars[0].axis, Axis::Horizontal);
    EXPECT_EQ(board.cars[0].length, 3);
    EXPECT_EQ(board.cars[1].axis, Axis::Vertical);
    // B covers y = 1 and y = 2, and the lower cell is its place.
    EXPECT_EQ(board.cars[1].y, 1);
    ASSERT_EQ(board.hurdles.size(), 1u);
    EXPECT_EQ(board.hurdles[0].x, 4);
    EXPECT_EQ(board.hurdles[0].y, 3);
    const std::vector<std::string> back = parking::pictureOf(board);
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(back[i], rows[i]);
}

TEST(Board, WallNamesAndCentres) {
    EXPECT_EQ(parking::wallName(parking::wallAhead(Axis::Horizontal, -1)), "wall-left");
    EXPECT_EQ(parking::wallName(parking::wallAhead(Axis::Horizontal, 1)), "wall-right");
    EXPECT_EQ(parking::wallName(parking::wallAhead(Axis::Vertical, -1)), "wall-bottom");
    EXPECT_EQ(parking::wallName(parking::wallAhead(Axis::Vertical, 1)), "wall-top");
    parking::BoardCar car;
    car.x = 2, car.y = 1, car.axis = Axis::Vertical, car.length = 3;
    // A car is one cell wide, so the centre is 2 + 1/2 across and 1 + 3/2 along its length.
    EXPECT_FLOAT_EQ(parking::centreOf(car).x, 2.5f);
    EXPECT_FLOAT_EQ(parking::centreOf(car).y, 2.5f);
}

}  // namespace
