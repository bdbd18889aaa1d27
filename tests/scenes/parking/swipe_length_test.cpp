// One finger length launches a car in every direction at every window shape: swipes are measured
// on the lot's plane under the tilted parking camera, so up and down need no longer a drag than
// left and right, on small lots and large, near the screen's foot and far up the lot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "parking/Car.h"
#include "parking/LotGrid.h"
#include "parking/PlayerMovements.h"
#include "platform/render/screen.h"
#include "scenes/parking/support/parking_world.h"

namespace {

using parking::Axis;

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{1280, 720}, {1024, 768}, {1600, 720}};

// Every drag this long launches, every drag this short cancels, whatever its direction.
constexpr float kLaunchingPixels = 60.0f;
constexpr float kCancellingPixels = 15.0f;

struct ScreenSize {
    explicit ScreenSize(Shape s) { kv::Screen::setSize(s.width, s.height); }
    ~ScreenSize() { kv::Screen::setSize(1280, 720); }
};

// The shortest drag from `from` along `step` (a unit screen direction) that the reader takes for
// a launch, to the pixel.
float shortestLaunch(const PlayerMovements& reader, glm::vec2 from, glm::vec2 step) {
    const glm::vec3 start = reader.worldPoint(from);
    for (float px = 1.0f; px < 400.0f; px += 1.0f) {
        const glm::vec3 end = reader.worldPoint(from + step * px);
        const float along = std::max(std::abs(end.x - start.x), std::abs(end.z - start.z));
        if (along > PlayerMovements::kSwipeThreshold) return px;
    }
    return 400.0f;
}

TEST(SwipeLength, TheSameInEveryDirectionAtEveryShapeOnSmallAndLargeLots) {
    struct Lot {
        const char* name;
        int width, height;
    };
    const Lot lots[] = {{"4 x 4", 4, 4}, {"7 x 6", 7, 6}, {"10 x 9", 10, 9}};
    for (const Shape& shape : kShapes)
        for (const Lot& lot : lots) {
            ScreenSize size(shape);
            parking::Board b{.width = lot.width, .height = lot.height};
            b.cars = {car(0, 0, Axis::Horizontal, 2, 1)};
            ParkingWorld world;
            world.load(levelOf(b));
            const PlayerMovements& reader = *PlayerMovements::instance.get();
            // The lot's near and far corners and its middle, where a finger presses a car.
            const float cell = 2.5f;
            const glm::vec3 places[] = {
                world.grid().origin + glm::vec3(0.5f * cell, 0.7f, 0.5f * cell), glm::vec3(0.0f, 0.7f, 0.0f),
                world.grid().origin + glm::vec3((lot.width - 0.5f) * cell, 0.7f, (lot.height - 0.5f) * cell)};
            for (const glm::vec3& place : places) {
                const glm::vec2 from = world.screenOf(place);
                const float lengths[] = {
                    shortestLaunch(reader, from, {1, 0}), shortestLaunch(reader, from, {-1, 0}),
                    shortestLaunch(reader, from, {0, 1}), shortestLaunch(reader, from, {0, -1})};
                const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                          ", lot " + lot.name + ", press at pixel (" +
                                          std::to_string(static_cast<int>(from.x)) + ", " +
                                          std::to_string(static_cast<int>(from.y)) + ")";
                const auto [shortest, longest] = std::minmax_element(std::begin(lengths), std::end(lengths));
                EXPECT_LT(*longest, kLaunchingPixels)
                    << where << ": right, left, up, down need " << lengths[0] << ", " << lengths[1] << ", "
                    << lengths[2] << ", " << lengths[3] << " px";
                EXPECT_GT(*shortest, kCancellingPixels) << where;
                // Up and down against across: at most a fifth apart.
                EXPECT_LE(*longest / *shortest, 1.2f)
                    << where << ": right, left, up, down need " << lengths[0] << ", " << lengths[1] << ", "
                    << lengths[2] << ", " << lengths[3] << " px";
            }
        }
}

TEST(SwipeLength, AFingerDragLaunchesEachWayThroughTheInput) {
    struct Way {
        const char* name;
        bool horizontal;
        int direction;
    };
    const Way ways[] = {{"right", true, 1}, {"left", true, -1}, {"up", false, 1}, {"down", false, -1}};
    for (const Shape& shape : kShapes)
        for (const Way& way : ways)
            for (const float pixels : {kLaunchingPixels, kCancellingPixels}) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                             way.name + " " + std::to_string(static_cast<int>(pixels)) + " px");
                ScreenSize size(shape);
                parking::Board b{.width = 6, .height = 6};
                b.cars = {way.horizontal ? car(2, 3, Axis::Horizontal, 2, 1)
                                         : car(3, 2, Axis::Vertical, 2, 1)};
                ParkingWorld world;
                world.load(levelOf(b));
                world.swipe(0, way.direction, pixels);
                world.frames(12);
                if (pixels == kLaunchingPixels) {
                    EXPECT_TRUE(world.car(0).drive || !world.car(0).play) << "not launched";
                    EXPECT_EQ(world.car(0).direction, way.direction);
                } else {
                    EXPECT_FALSE(world.car(0).drive) << "a short drag launched";
                    EXPECT_TRUE(world.car(0).play);
                }
            }
}

}  // namespace
