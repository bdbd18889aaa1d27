// The cars in the physics world end where the board model says: moves played on both, compared
// cell by cell after each one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "parking/Car.h"
#include "parking/LotGrid.h"
#include "parking/board/board.h"
#include "parking/board/board_picture.h"
#include "parking/board/solver.h"
#include "scenes/parking/support/parking_world.h"

namespace {

using parking::Axis;

// One scripted game: the starting board and the swipes to play on it in order, with the name shown
// in the trace of a failure.
struct Case {
    const char* name;
    parking::Board board;
    // Each move is an index into board.cars and a direction: 1 drives towards greater x or y along
    // the car's axis, -1 towards smaller.
    std::vector<parking::Move> moves;
};

// Boards are compared through this text, so a mismatch prints both lots readably. A car that has
// left counts only as gone, whatever position it still holds.
std::string describe(const parking::Board& b) {
    std::string s;
    for (const auto& c : b.cars)
        s += c.gone ? "[gone] " : "[" + std::to_string(c.x) + "," + std::to_string(c.y) + "] ";
    return s;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    {
        parking::Board b{.width = 6, .height = 6};
        b.cars = {car(0, 2, Axis::Horizontal, 2, 1), car(3, 1, Axis::Vertical, 3, 1)};
        // Car 0 covers x 0 and 1 and stops at x = 1, against the crossing car in column 3. Once
        // car 1 has left, the same swipe takes car 0 out.
        all.push_back({"car into a crossing car, then both out", b, {{0, 1}, {1, 1}, {0, 1}}});
    }
    {
        parking::Board b{.width = 5, .height = 6};
        b.cars = {car(2, 0, Axis::Vertical, 2, 1)};
        b.hurdles = {{2, 4, 0}};
        // The car covers y 0 and 1, so the hurdle at y = 4 stops it at y = 2; the way back is
        // free.
        all.push_back({"car into a hurdle, then backwards out", b, {{0, 1}, {0, -1}}});
    }
    {
        parking::Board b{.width = 7, .height = 4};
        b.cars = {car(0, 1, Axis::Horizontal, 2, 1), car(3, 1, Axis::Horizontal, 2, -1),
                  car(6, 0, Axis::Vertical, 3, -1)};
        // Car 0 stops at x = 1, touching car 1 at x = 3, so the second swipe moves nothing. Car 2
        // then clears column 6, which lets car 1 and after it car 0 out.
        all.push_back({"cars in one row: up to the next, a swipe into a touching car, out both ways",
                       b,
                       {{0, 1}, {1, -1}, {2, -1}, {1, 1}, {0, 1}}});
    }
    {
        parking::Board b{.width = 6, .height = 6};
        b.cars = {car(0, 0, Axis::Vertical, 2, 1), car(1, 3, Axis::Horizontal, 3, -1),
                  car(4, 3, Axis::Vertical, 2, -1), car(2, 5, Axis::Horizontal, 2, 1)};
        // Car 1 leaves on the second move, so the last one swipes a car that is already gone.
        all.push_back({"a lot with four cars", b, {{2, -1}, {1, 1}, {0, 1}, {3, 1}, {1, -1}}});
    }
    // Shortest solutions of lots that need cars sent into others first, some twice.
    for (const auto& [name, picture] : std::vector<std::pair<const char*, std::vector<std::string_view>>>{
             {"a chain of three, solved", {"...#.", "#AAB.", "...B.", "..CC#"}},
             {"one car moved twice, solved", {"...#...", "#KKC...", ".L.C...", ".LAA..#", ".#....."}},
             {"a crowded lot, solved", {"AAB.C.", "D.B.C.", "D.EEF.", "GG..F.", "..HHI.", "JJ..I."}},
         }) {
        const parking::Board b = parking::boardFromPicture(picture);
        const parking::Solution solution = parking::solve(b);
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(solution.solved()) << name;
        all.push_back({name, b, solution.moves});
    }
    return all;
}

TEST(CarPhysics, CarsEndWhereTheBoardModelSays) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ParkingWorld world;
        world.load(levelOf(c.board));
        parking::Board model = c.board;
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const parking::Move move = c.moves[i];
            SCOPED_TRACE("move " + std::to_string(i + 1));
            // A swipe at a car that has already left changes nothing, on the lot or in the model.
            if (!model.cars[static_cast<size_t>(move.car)].gone) parking::play(model, move);
            world.swipe(move.car, move.direction);
            // The cars must come to rest before the grid is read, or it would be compared in
            // mid-move.
            ASSERT_TRUE(world.settle());
            const parking::Board seen = world.grid().current();
            // Fatal, since after one difference the later moves would start from two different
            // lots.
            ASSERT_EQ(describe(seen), describe(model));
        }
        EXPECT_EQ(world.grid().current().cleared(), model.cleared());
    }
}

}  // namespace

namespace {

// Every shipped level, its shortest solution played through the physics, agrees with the model
// move by move.
TEST(CarPhysics, ShippedLevelsPlayAsTheModelSays) {
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_SOURCE_DATA) / "ParkingJamLevels";
    int played = 0;
    // Levels are numbered from 0 without gaps: the first missing file ends the loop.
    for (int i = 0;; ++i) {
        const std::filesystem::path file = folder / (parking::levelResourceName(i) + ".json");
        if (!std::filesystem::exists(file)) break;
        SCOPED_TRACE(file.filename().string());
        parking::LevelRead read = parking::readLevelFile(file);
        // Must stop here on a failed read, as the level is dereferenced below.
        ASSERT_TRUE(read) << read.error;
        ParkingWorld world;
        world.load(*read.level);
        parking::Board model = read.level->board;
        const parking::Solution solution = parking::solve(model);
        for (size_t m = 0; m < solution.moves.size(); ++m) {
            SCOPED_TRACE("move " + std::to_string(m + 1) + " of " + std::to_string(solution.moves.size()));
            // As the pilot plays: each move once the lot is clear for it.
            ASSERT_TRUE(world.waitUntil([&] { return world.grid().clearFor(solution.moves[m]); }));
            parking::play(model, solution.moves[m]);
            world.swipe(solution.moves[m].car, solution.moves[m].direction);
            ASSERT_TRUE(world.settle());
            ASSERT_EQ(describe(world.grid().current()), describe(model));
        }
        ++played;
    }
    // Keeps a missing folder or a gap in the numbering from passing with few or no levels played.
    EXPECT_GE(played, 128);
}

}  // namespace
