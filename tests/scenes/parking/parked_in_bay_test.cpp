// A car that drives out ends lying along its bay and wholly inside its paint: short cars and vans,
// from every side, from rows beside the bay as well as far from it, nose first or backwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "parking/Car.h"
#include "parking/LevelManagers.h"
#include "parking/LotGrid.h"
#include "platform/core/engine.h"
#include "platform/tween/tween_system.h"
#include "scenes/parking/parking_level.h"
#include "scenes/parking/support/parking_world.h"

namespace {

using parking::Axis;
using L = parking_scene::LotLayout;

struct Case {
    const char* name;
    parking::BoardCar car;
    int direction;     // the swipe
    const char* spot;  // the bay it must end in
};

TEST(ParkedInBay, EveryCarEndsAlongItsBayAndInsideIt) {
    // A 6 x 6 lot: rows and columns 2 and 3 stand beside the middle of each side, where the bays are.
    const Case cases[] = {
        {"a car in the row below the middle, out right", car(1, 2, Axis::Horizontal, 2, 1), 1, "spot-right"},
        {"a car in the row above the middle, out left", car(3, 3, Axis::Horizontal, 2, -1), -1, "spot-left"},
        {"a car in the bottom row, out right", car(1, 0, Axis::Horizontal, 2, 1), 1, "spot-right"},
        {"a car driven backwards, out right", car(2, 3, Axis::Horizontal, 2, -1), 1, "spot-right"},
        {"a van beside the middle, out left", car(2, 2, Axis::Horizontal, 3, -1), -1, "spot-left"},
        {"a van in the column left of the middle, out top", car(2, 1, Axis::Vertical, 3, 1), 1, "spot-top"},
        {"a van in the first column, out top", car(0, 0, Axis::Vertical, 3, 1), 1, "spot-top"},
        {"a car in the column right of the middle, out bottom", car(3, 3, Axis::Vertical, 2, -1), -1,
         "spot-bottom"},
        {"a van driven backwards, out bottom", car(3, 2, Axis::Vertical, 3, 1), -1, "spot-bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parking::Board b{.width = 6, .height = 6};
        b.cars = {c.car};
        ParkingWorld world;
        world.load(levelOf(b));
        const LevelManagers& progress = *LevelManagers::instance.get();
        world.swipe(0, c.direction);
        ASSERT_TRUE(world.waitUntil([&] { return progress.parkingCount == 1; }, 900)) << "never parked";
        // Wait for the path to end; the car stays 3 s in its bay before it goes.
        kv::GameObject& parked = world.carObject(0);
        auto& tweens = *world.engine.services().get<kv::TweenSystem>();
        ASSERT_TRUE(world.waitUntil([&] { return !tweens.isTweening(parked); }, 600));
        ASSERT_TRUE(parked.activeSelf());

        const kv::GameObject& spot = *world.engine.find(c.spot);
        const glm::vec3 bay = spot.transform().position();
        // The spot's forward points from the bay out to the road; the bay lies along it.
        const glm::vec3 along = glm::normalize(spot.transform().forward() * glm::vec3(1, 0, 1));
        const glm::vec3 across(along.z, 0.0f, -along.x);
        const glm::vec3 nose = glm::normalize(parked.transform().forward() * glm::vec3(1, 0, 1));
        EXPECT_GT(std::abs(glm::dot(nose, along)), std::cos(glm::radians(3.0f)))
            << "lies at " << glm::degrees(std::acos(std::min(1.0f, std::abs(glm::dot(nose, along)))))
            << " degrees to its bay";
        const glm::vec3 offset = parked.transform().position() - bay;
        const float halfLength = c.car.length * L::kCell * 0.5f - L::kCarGap;
        const float halfWidth = L::kCarWidth * 0.5f;
        EXPECT_LE(std::abs(glm::dot(offset, along)) + halfLength, L::kBayLength * 0.5f) << "overhangs an end";
        EXPECT_LE(std::abs(glm::dot(offset, across)) + halfWidth, L::kBayWidth * 0.5f) << "overhangs a side";
    }
}

}  // namespace
