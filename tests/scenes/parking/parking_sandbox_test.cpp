// The parking sandbox from a level file: one swipe into another car, one swipe out to a spot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "parking/Car.h"
#include "parking/LevelManagers.h"
#include "parking/LotGrid.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/particles/particle_effect.h"
#include "scenes/parking/parking_sandbox.h"
#include "scenes/parking/support/parking_world.h"

namespace {

// Follows one lot through both outcomes. The level asks for three cars, so parking one does not
// win it and the rest of the run goes undisturbed.
TEST(ParkingSandbox, ABumpThenAWayOutToASpot) {
    const std::filesystem::path dir =
        std::filesystem::path(KESTROVA_TEST_TMP) / ("parking_sandbox_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "ParkingJamLevels");
    // Car 1 drives right into car 2, which stands across its row; car 3 is free to leave upwards.
    std::ofstream(dir / "ParkingJamLevels" / "Level 1.json")
        << R"({"width": 6, "height": 5, "par": 3, "totalParking": 3,
        "cars": [{"x": 0, "y": 1, "length": 2, "facing": "right"},
                 {"x": 4, "y": 0, "length": 3, "facing": "top"},
                 {"x": 1, "y": 3, "length": 2, "facing": "top", "colour": 3}]})";
    ParkingWorld world;
    world.engine.resources().setDataDir(dir);
    // The data folder is set before the scene is loaded, since building the sandbox reads its
    // level from there.
    world.engine.registerScene("ParkingSandbox", parking_scene::buildParkingSandbox);
    world.engine.loadSceneNow("ParkingSandbox");
    world.frames(2);
    ASSERT_EQ(world.grid().cars.size(), 3u);

    world.swipe(0, 1);
    ASSERT_TRUE(world.settle());
    Car& driver = world.car(0);
    // The crossing car stands in column 4, so the front of the two-cell driver stops in cell 3 and
    // its `x` becomes 2. This reads the board as it stands now, not the level file.
    EXPECT_EQ(world.grid().current().cars[0].x, 2) << "stopped against the crossing car";
    EXPECT_TRUE(driver.hitPrticles->isPlaying());
    EXPECT_GE(driver.soundFx->playingOneShots(), 1);
    EXPECT_EQ(world.car(1).anim->currentStateName(), "Left");

    // Indexes start at 0, so 2 is the third car. It covers rows 3 and 4 of a lot five high, with
    // its front already at the top edge.
    world.swipe(2, 1);
    Car& leaving = world.car(2);
    const LevelManagers& level = *LevelManagers::instance.get();
    int frames = 0;
    while (level.parkingCount == 0 && frames++ < 900) world.frames(1);
    ASSERT_EQ(level.parkingCount, 1);
    EXPECT_FALSE(leaving.play);
    EXPECT_EQ(leaving.waypoints.size(), 3u) << "from where it turned, along the road, into the bay";
    kv::GameObject& parked = world.carObject(2);
    // Time runs at 0.8 once the car has turned onto the road, so three seconds last 3.0 / 0.8 =
    // 3.75 real ones, checked at 3.65 and again at 3.85.
    world.seconds(3.0 / 0.8 - 0.1);
    EXPECT_TRUE(parked.activeSelf());
    world.seconds(0.2);
    EXPECT_FALSE(parked.activeSelf()) << "gone three seconds after parking";
}

}  // namespace
