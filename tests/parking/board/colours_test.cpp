// Touching cars never share a paint: which cars touch, the check that finds a pair, and the
// recolouring that parts them while leaving the lot as it was.
#include <gtest/gtest.h>

#include "parking/board/board_picture.h"
#include "parking/board/colours.h"

namespace {

using parking::Axis;
using parking::BoardCar;

// Fields not set here, such as facing and gone, keep the defaults of BoardCar, and a car with no
// colour given gets 0, so cases about cells alone can leave paint out.
BoardCar at(int x, int y, Axis axis, int length, int colour = 0) {
    BoardCar c;
    c.x = x;
    c.y = y;
    c.axis = axis;
    c.length = length;
    c.colour = colour;
    return c;
}

TEST(Colours, TouchingMeansSharingACellSide) {
    struct Case {
        const char* name;
        BoardCar a, b;
        bool touch;
    };
    // A car's x and y name its lowest or leftmost cell, and its length runs right or up from
    // there. The column at (2, 2) thus holds (2, 2) and (2, 3) and sits on the row's cell (2, 1),
    // while the one at (1, -2) ends at (1, -1), with row 0 between them.
    const BoardCar row = at(1, 1, Axis::Horizontal, 2);  // cells (1, 1) and (2, 1)
    const Case cases[] = {
        {"nose to tail in a row", row, at(3, 1, Axis::Horizontal, 2), true},
        {"one cell apart in a row", row, at(4, 1, Axis::Horizontal, 2), false},
        {"side by side", row, at(1, 2, Axis::Horizontal, 3), true},
        {"side by side, half over", row, at(2, 0, Axis::Horizontal, 2), true},
        {"corner to corner", row, at(3, 2, Axis::Horizontal, 2), false},
        {"a column against the end", row, at(0, 0, Axis::Vertical, 3), true},
        {"a column above the middle", row, at(2, 2, Axis::Vertical, 2), true},
        {"a column one row off the corner", row, at(3, 2, Axis::Vertical, 2), false},
        {"a column below, a row apart", row, at(1, -2, Axis::Vertical, 2), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parking::touching(c.a, c.b), c.touch) << c.name;
        // Touching has to be symmetric, so a test of the cells that only looks right or up from
        // its first argument fails here.
        EXPECT_EQ(parking::touching(c.b, c.a), c.touch) << c.name << " (the other way)";
    }
}

TEST(Colours, TheCheckFindsTheFirstTouchingPairOfOnePaint) {
    struct Case {
        const char* name;
        std::vector<BoardCar> cars;
        std::optional<std::pair<int, int>> pair;
    };
    // An empty pair means no clash. Colours 1 and 9 are different numbers but must count as one
    // paint, so the check cannot compare raw indices. In the last case both (1, 2) and (0, 3)
    // clash, and (0, 3) is the answer because the lower index of the pair decides first.
    const Case cases[] = {
        {"touching, different paints",
         {at(0, 0, Axis::Horizontal, 2, 1), at(2, 0, Axis::Horizontal, 2, 2)},
         {}},
        {"touching, one paint",
         {at(0, 0, Axis::Horizontal, 2, 3), at(2, 0, Axis::Horizontal, 2, 3)},
         {{0, 1}}},
        {"indices that wrap to one paint",
         {at(0, 0, Axis::Horizontal, 2, 1), at(0, 1, Axis::Horizontal, 2, 9)},
         {{0, 1}}},
        {"one paint, apart", {at(0, 0, Axis::Horizontal, 2, 3), at(3, 0, Axis::Horizontal, 2, 3)}, {}},
        {"the first pair by index",
         {at(0, 0, Axis::Vertical, 2, 5), at(4, 0, Axis::Vertical, 2, 6), at(5, 0, Axis::Vertical, 2, 6),
          at(1, 0, Axis::Vertical, 2, 5)},
         {{0, 3}}},
    };
    for (const Case& c : cases) {
        parking::Board board{.width = 6, .height = 4};
        board.cars = c.cars;
        EXPECT_EQ(parking::touchingSameColour(board), c.pair) << c.name;
    }
    // The same two cars gave the pair (0, 1) above; only the gone flag differs, so it alone must
    // silence the check.
    parking::Board gone{.width = 6, .height = 4};
    gone.cars = {at(0, 0, Axis::Horizontal, 2, 3), at(2, 0, Axis::Horizontal, 2, 3)};
    gone.cars[1].gone = true;
    EXPECT_FALSE(parking::touchingSameColour(gone)) << "a car that has left touches nothing";
}

TEST(Colours, RecolouringPartsTouchingCarsAndChangesNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::string_view> picture;
        int allPaint;  // every car starts in this colour
        int changedAtMost;
    };
    // In the row of four, repainting two cars, such as B and D, parts all three touching pairs. In
    // the ring, two opposite cars are enough. The crowded lot has 12 cars, so its bound only says
    // that no car is counted twice.
    const Case cases[] = {
        {"a row of four", {"AABBCCDD"}, 2, 2},
        {"a ring of four round a hurdle", {"AAB", "C#B", "CDD"}, 0, 2},
        {"a crowded lot", {"AABBC", "DEE.C", "DFFGG", "HHIJJ", "KKILL"}, 4, 12},
        {"one car", {"AA.."}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parking::Board board = parking::boardFromPicture(c.picture);
        for (BoardCar& car : board.cars) car.colour = c.allPaint, car.style = 1;
        // colourApart edits the board in place, so the copy has to be taken after the common paint
        // is set and before the call.
        const parking::Board before = board;
        const int changed = parking::colourApart(board);
        EXPECT_LE(changed, c.changedAtMost);
        EXPECT_FALSE(parking::touchingSameColour(board));
        EXPECT_EQ(parking::pictureOf(board), parking::pictureOf(before)) << "cells stay";
        int differ = 0;
        for (size_t i = 0; i < board.cars.size(); ++i) {
            const BoardCar &now = board.cars[i], &was = before.cars[i];
            EXPECT_EQ(now.facing, was.facing);
            EXPECT_EQ(now.style, was.style);
            EXPECT_LT(now.colour, parking::kBodyColours);
            // The comparison adds 1 for each car whose colour is new, which ties the returned
            // count to what really changed.
            differ += now.colour != was.colour;
        }
        EXPECT_EQ(differ, changed);
        EXPECT_EQ(parking::colourApart(board), 0) << "a second pass has nothing to do";
    }
}

TEST(Colours, PicturesComeColouredApart) {
    // No colours are set by hand here: the ones boardFromPicture hands out must already differ
    // wherever cars touch, as A and B do in the top row.
    const parking::Board board = parking::boardFromPicture({"AABB", "CC.D", "EE.D"});
    EXPECT_FALSE(parking::touchingSameColour(board));
}

}  // namespace
