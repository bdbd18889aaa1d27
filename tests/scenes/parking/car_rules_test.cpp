// A car's rules in a built lot: the swipe's reading, taps, bumps, the walls, "Finish" markers and
// parking, played through the input path where a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parking/Car.h"
#include "parking/LevelManagers.h"
#include "parking/LotGrid.h"
#include "parking/PathPoints.h"
#include "parking/PlayerMovements.h"
#include "parking/board/board.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/particles/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/parking/support/parking_world.h"

namespace {

using parking::Axis;

// Looks the reader up afresh on every call and dereferences it unchecked, so a world must be
// loaded first. The tests build a new world per case; a reference kept from one would not be sure
// to serve the next.
PlayerMovements& reader() {
    return *PlayerMovements::instance.get();
}

// One row of the swipe table. `horizontal` picks the axis of the car under test, so that a swipe
// long enough to count has a car able to follow it.
struct SwipeCase {
    const char* name;
    glm::vec3 end;  // the press is at (10, 0.7, 10), on the lot's plane
    int launched;   // +1 / -1, or 0 when the selection is cancelled
    bool horizontal;
};

TEST(Swipe, ReleaseAgainstPressLaunchesOrCancels) {
    // The longer of the x and z extents picks the axis, and its sign the direction. "left along x"
    // moves -3 in x and 0.5 in z, so x wins and gives -1. At +3 and -3 the tie goes to z, whose
    // sign gives -1. The length must exceed 2: an extent of exactly 2 cancels while 3 launches.
    // The last row moves 9 units in height alone and still cancels.
    const SwipeCase cases[] = {
        {"right along x", {13.0f, 0.7f, 10.0f}, 1, true},
        {"left along x", {7.0f, 0.7f, 10.5f}, -1, true},
        {"exactly 2 units cancels", {12.0f, 0.7f, 10.0f}, 0, true},
        {"up the lot along z", {10.0f, 0.7f, 13.0f}, 1, false},
        {"down the lot along z", {10.5f, 0.7f, 7.0f}, -1, false},
        {"2 units or less along z cancels", {10.0f, 0.7f, 8.0f}, 0, false},
        {"equal extents count as along z", {13.0f, 0.7f, 7.0f}, -1, false},
        {"the same point cancels", {10.0f, 0.7f, 10.0f}, 0, false},
        {"height does not count", {10.0f, 9.7f, 10.0f}, 0, false},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        parking::Board b{.width = 4, .height = 4};
        b.cars = {c.horizontal ? car(0, 1, Axis::Horizontal, 2, 1) : car(1, 0, Axis::Vertical, 2, 1)};
        ParkingWorld world;
        world.load(levelOf(b));
        Car& driven = world.car(0);
        // Selects the car by hand, leaving the reference and the "Player" tag as a real tap does.
        // Calling `evaluate` directly then lets the table use exact world points, with no
        // projection from the screen to blur the 2-unit limit.
        reader().CurrentCar = &world.carObject(0);
        world.carObject(0).setTag("Player");
        reader().startPosition = {10.0f, 0.7f, 10.0f};
        reader().endPosition = c.end;
        reader().evaluate();
        // Both outcomes clear the two points and the selection. Since a zero press counts as none,
        // evaluating again without a new press has nothing to act on.
        EXPECT_EQ(reader().startPosition, glm::vec3(0.0f));
        EXPECT_EQ(reader().endPosition, glm::vec3(0.0f));
        EXPECT_FALSE(reader().CurrentCar);
        if (c.launched != 0) {
            EXPECT_TRUE(driven.drive);
            EXPECT_TRUE(driven.enabled());
            EXPECT_EQ(driven.direction, c.launched);
            EXPECT_EQ(world.carObject(0).tag(), "Player") << "a launched car keeps the tag";
        } else {
            EXPECT_FALSE(driven.drive);
            // A cancelled swipe must give the tag back as well as the selection, or the car would
            // still be marked as the chosen one.
            EXPECT_EQ(world.carObject(0).tag(), "Draggable");
        }
    }
}

TEST(Swipe, ANoughtPressOrNoSelectionDoesNothing) {
    parking::Board b{.width = 4, .height = 4};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    // A press whose world point is the zero vector counts as none: nothing is compared.
    reader().CurrentCar = &world.carObject(0);
    reader().startPosition = glm::vec3(0.0f);
    reader().endPosition = {5.0f, 0.0f, 0.0f};
    reader().evaluate();
    // The end point surviving shows that `evaluate` returned before its clearing step. The 5-unit
    // extent would have been long enough to launch the car, so the zero press is what stopped it.
    EXPECT_EQ(reader().endPosition, glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(reader().CurrentCar);
    // A swipe with nothing selected launches nothing.
    reader().CurrentCar.reset();
    reader().StarMove(1);
    EXPECT_FALSE(world.car(0).drive);
}

// A widget over the right half of the screen.
void coverRightHalf(ParkingWorld& world) {
    kv::GameObject* canvas = world.engine.createObject("Cover canvas");
    canvas->addComponent<kv::Canvas>();
    canvas->addComponent<kv::RectTransform>()->stretchToParent();
    kv::GameObject* cover = world.engine.createObject("Cover", canvas);
    // Anchors from 0.5 to 1 across and 0 to 1 upwards, with a zero `sizeDelta`, make the rect
    // exactly the right half of its stretched parent, whatever the size of the screen.
    auto* rect = cover->addComponent<kv::RectTransform>();
    rect->anchorMin = {0.5f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    cover->addComponent<kv::Image>();
}

TEST(Swipe, AReleaseOverTheInterfaceKeepsThePressAndTheSelection) {
    parking::Board b{.width = 6, .height = 4};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    coverRightHalf(world);
    const glm::vec2 onCar = world.screenOf(world.grid().worldCentre(0) + glm::vec3(0, 0.8f, 0));
    // Pressed on the car, released over the widget: nothing evaluated, the car stays selected.
    world.input->script().drag(onCar, {1100.0f, onCar.y}, 6);
    // The release at x = 1100 falls under the cover, while the later swipe from 100 to 400 stays
    // clear of it. The wait outlasts the scripted drag, so the release has been handled before the
    // checks.
    world.frames(10);
    EXPECT_EQ(reader().CurrentCar.get(), &world.carObject(0));
    // An evaluated swipe would have zeroed this point, so a value other than zero shows that the
    // release was ignored rather than read as a cancel.
    EXPECT_NE(reader().startPosition, glm::vec3(0.0f));
    EXPECT_FALSE(world.car(0).drive);
    // The next press elsewhere and a swipe launch the car selected before.
    world.input->script().drag({100.0f, 360.0f}, {400.0f, 360.0f}, 6);
    world.frames(10);
    // The second press does not land on a car and leaves the selection as it was. Its swipe runs
    // 300 pixels to the right, hence direction 1.
    EXPECT_TRUE(world.car(0).drive);
    EXPECT_EQ(world.car(0).direction, 1);
}

TEST(Taps, SelectionNeedsAFreeCarAndAPointerOffTheInterface) {
    parking::Board b{.width = 6, .height = 4};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1), car(4, 0, Axis::Vertical, 2, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    coverRightHalf(world);
    // Car 1 stands under the widget: a tap there selects nothing.
    world.input->script().tap(world.screenOf(world.grid().worldCentre(1) + glm::vec3(0, 0.8f, 0)));
    world.frames(4);
    EXPECT_FALSE(reader().CurrentCar);
    EXPECT_EQ(world.carObject(1).tag(), "Draggable");
    // A driving car is not selected again; a car with `move` set ignores taps altogether.
    world.car(0).drive = true;
    world.input->script().tap(world.screenOf(world.grid().worldCentre(0) + glm::vec3(0, 0.8f, 0)));
    world.frames(4);
    EXPECT_FALSE(reader().CurrentCar);
    world.car(0).drive = false;
    world.car(0).move = true;
    world.input->script().tap(world.screenOf(world.grid().worldCentre(0) + glm::vec3(0, 0.8f, 0)));
    world.frames(4);
    EXPECT_FALSE(reader().CurrentCar);
    // A free car off the interface is selected and time runs at its normal pace again.
    world.car(0).move = false;
    world.engine.time().setTimeScale(0.8f);
    // The touch begins and is not released. A release at the same point would be read as a swipe
    // of no length, which cancels the selection and puts the "Draggable" tag back before the
    // checks.
    world.input->script().touchBegin(world.screenOf(world.grid().worldCentre(0) + glm::vec3(0, 0.8f, 0)));
    world.frames(2);
    EXPECT_EQ(reader().CurrentCar.get(), &world.carObject(0));
    EXPECT_EQ(world.carObject(0).tag(), "Player");
    EXPECT_FLOAT_EQ(world.engine.time().timeScale(), 1.0f);
}

TEST(Bumps, ADrivingCarIntoAStandingOneStopsAndTheOtherReacts) {
    parking::Board b{.width = 6, .height = 4};
    // The driver fills columns 0 and 1 of row 1. The other car stands in column 4 over rows 0 to
    // 2, so it blocks that row after two free cells.
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1), car(4, 0, Axis::Vertical, 3, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    world.swipe(0, 1);
    Car& driver = world.car(0);
    Car& hit = world.car(1);
    // Polls frame by frame for up to 240 frames, 4 seconds at 60 a second, to catch the bump while
    // its particles still play. A car that was never launched also has `drive` off, its component
    // disabled and the "Draggable" tag; the playing particles are what tell the bump apart.
    for (int i = 0; i < 240 && !(driver.drive == false && driver.direction == 1 && !driver.enabled() &&
                                 world.carObject(0).tag() == "Draggable" && driver.hitPrticles->isPlaying());
         ++i)
        world.frames(1);
    EXPECT_FALSE(driver.drive);
    EXPECT_TRUE(driver.play) << "it can be sent again";
    EXPECT_FALSE(driver.enabled());
    EXPECT_EQ(world.carObject(0).tag(), "Draggable");
    EXPECT_TRUE(kv::has(driver.rb->constraints(), kv::RigidbodyConstraints::FreezeAll));
    ASSERT_TRUE(driver.hitPrticles->isPlaying());
    // The position is local, so the effect sits at the same height over the car wherever in the
    // lot the bump happens.
    EXPECT_FLOAT_EQ(driver.hitPrticles->transform().localPosition().y, 7.5f);
    EXPECT_FLOAT_EQ(driver.hitPrticles->transform().localPosition().x, 0.0f);
    EXPECT_GE(driver.soundFx->playingOneShots(), 1) << "carCollide";
    EXPECT_EQ(driver.soundFx->clip(), nullptr) << "a one-shot, not the main clip";
    // The loop can end in the very frame of the bump, so the struck car's animator gets one more
    // frame to enter its reaction state.
    world.frames(1);
    EXPECT_EQ(hit.anim->currentStateName(), "Left");
    int angry = 0;
    for (const auto& e : hit.angryEmoji) angry += e->isPlaying() ? 1 : 0;
    EXPECT_EQ(angry, 1);
    EXPECT_TRUE(hit.play);
    EXPECT_FALSE(hit.drive);
}

TEST(Bumps, IntoAHurdleTheHurdleReactsAndTheCarIsAngry) {
    parking::Board b{.width = 4, .height = 6};
    b.cars = {car(1, 0, Axis::Vertical, 2, 1)};
    // The car fills rows 0 and 1 of column 1 and the hurdle stands in row 4 of the same column, so
    // the car crosses two free cells before it hits.
    b.hurdles = {{1, 4, 0}};
    ParkingWorld world;
    world.load(levelOf(b));
    world.swipe(0, 1);
    ASSERT_TRUE(world.settle());
    Car& driver = world.car(0);
    EXPECT_EQ(world.carObject(0).tag(), "Draggable");
    EXPECT_GE(driver.soundFx->playingOneShots(), 1) << "hurdleCollide";
    // Between two cars it is the struck one that shows an emoji; against a hurdle it is the
    // driver. The sum also checks that exactly one of its emojis plays, not several at once.
    int angry = 0;
    for (const auto& e : driver.angryEmoji) angry += e->isPlaying() ? 1 : 0;
    EXPECT_EQ(angry, 1);
    kv::GameObject* hurdle = world.engine.find("Hurdle 1");
    ASSERT_NE(hurdle, nullptr);
    EXPECT_EQ(hurdle->getComponent<kv::Animator>()->currentStateName(), "Left");
}

TEST(Bumps, TheSetBackIsTwoAndAHalfFramesOfTravel) {
    parking::Board b{.width = 4, .height = 4};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    Car& driven = world.car(0);
    const glm::vec3 before = world.carObject(0).transform().position();
    // Calls the set-back directly, with no bump, so nothing else shifts the car. No frame runs
    // before the measurement, so `deltaTime` is still the value the move used. At 60 frames a
    // second, two and a half frames are 1/24 of a second of travel.
    driven.MoveBackCar(-1);
    const float travel = driven.speed * world.engine.time().deltaTime();
    EXPECT_NEAR(world.carObject(0).transform().position().x, before.x - 2.5f * travel, 1e-4f);
    EXPECT_FALSE(driven.enabled());
}

TEST(Bumps, TwoDrivingCarsPushEachOtherWithoutAReaction) {
    parking::Board b{.width = 7, .height = 3};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1), car(5, 1, Axis::Horizontal, 2, -1)};
    ParkingWorld world;
    world.load(levelOf(b));
    // `StarMove` acts on whichever car is selected, so the selection is set before each call. Both
    // launches happen with no frame between them, which leaves neither car standing when they
    // drive at each other across columns 2 to 4.
    for (int i : {0, 1}) {
        reader().CurrentCar = &world.carObject(i);
        world.carObject(i).setTag("Player");
        reader().StarMove(i == 0 ? 1 : -1);
    }
    world.seconds(0.6);
    for (int i : {0, 1}) {
        EXPECT_TRUE(world.car(i).drive) << i;
        EXPECT_FALSE(world.car(i).hitPrticles->isPlaying()) << i;
        EXPECT_EQ(world.carObject(i).tag(), "Player") << i;
    }
}

TEST(Drive, StepsFollowTheAxisAndTheScaledFrameTime) {
    parking::Board b{.width = 6, .height = 6};
    // Car 0 keeps to row 1 and heads left from column 3; car 1 starts at row 2 of column 1 and
    // heads up. They begin clear of each other, and each tests one axis.
    b.cars = {car(3, 1, Axis::Horizontal, 2, -1), car(1, 2, Axis::Vertical, 2, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    const glm::vec3 h0 = world.carObject(0).transform().position();
    const glm::vec3 v0 = world.carObject(1).transform().position();
    for (int i : {0, 1}) {
        reader().CurrentCar = &world.carObject(i);
        reader().StarMove(i == 0 ? -1 : 1);
    }
    world.frames(3);
    EXPECT_LT(world.carObject(0).transform().position().x, h0.x);
    EXPECT_FLOAT_EQ(world.carObject(0).transform().position().z, h0.z);
    EXPECT_GT(world.carObject(1).transform().position().z, v0.z);
    // At time scale 0 nothing moves; with its component disabled a car stands even while driving.
    world.engine.time().setTimeScale(0.0f);
    const glm::vec3 held = world.carObject(1).transform().position();
    world.frames(3);
    EXPECT_EQ(world.carObject(1).transform().position(), held);
    // No frame runs between restoring the time scale and disabling the component, so the car gets
    // no chance to step and `held` stays the right position to compare with. The disabled
    // component is then the one thing holding it.
    world.engine.time().setTimeScale(1.0f);
    world.car(1).setEnabled(false);
    world.frames(3);
    EXPECT_EQ(world.carObject(1).transform().position(), held);
}

TEST(Walls, TheBottomWallSlidesOntoTheRoadOrAcrossWhenItsZoneIsBusy) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "zone busy" : "zone free");
        parking::Board b{.width = 6, .height = 4};
        b.cars = {car(0, 0, Axis::Vertical, 2, -1), car(4, 0, Axis::Vertical, 2, -1)};
        ParkingWorld world;
        world.load(levelOf(b));
        // `startMove` on the zone reads true when it is free and false while a car is on its road.
        // The busy pass sends the first car out to bring that about.
        const PathPoints& zone = *world.engine.find("wall-bottom")->getComponent<PathPoints>();
        if (busy) {
            world.swipe(0, -1);
            ASSERT_TRUE(world.settle());
            world.frames(20);
            ASSERT_FALSE(zone.startMove) << "the first car is on the bottom road";
        }
        Car& leaving = world.car(1);
        const float x = world.carObject(1).transform().localPosition().x;
        world.swipe(1, -1);
        int frames = 0;
        bool finishHeld = false;
        // `play` turns false when the car reaches the boundary, which ends the loop. `move` is
        // latched on the way because a held car drives on after half a second, so one look at the
        // end could miss the hold.
        while (leaving.play && frames++ < 600) {
            world.frames(1);
            finishHeld = finishHeld || leaving.move;
        }
        ASSERT_FALSE(leaving.play);
        EXPECT_EQ(finishHeld, busy) << "the Finish marker holds a car only while the zone is busy";
        const float z = world.carObject(1).transform().localPosition().z;
        EXPECT_FLOAT_EQ(world.engine.time().timeScale(), 0.8f);
        EXPECT_TRUE(leaving.lights->activeSelf());
        EXPECT_TRUE(leaving.smoke->activeSelf());
        EXPECT_TRUE(leaving.engineSoundFx->activeSelf());
        // The slide lasts 0.5 seconds of scaled time. At a time scale of 0.8 that is 0.5 / 0.8 =
        // 0.625 real seconds, which is the factor 1.25; the extra 0.02 covers one more frame.
        world.seconds(0.5 * 1.25 + 0.02);
        const glm::vec3 slid = world.carObject(1).transform().localPosition();
        const glm::vec3 wall = world.engine.find("wall-bottom")->transform().localPosition();
        // Only one coordinate changes in either case. With the zone free the car keeps its x and
        // moves to the wall's z, out onto the road; with it busy it keeps its z and moves across
        // to the wall's x.
        if (busy) {
            EXPECT_NEAR(slid.x, wall.x, 1e-3f);
            EXPECT_NEAR(slid.z, z, 1e-3f);
        } else {
            EXPECT_NEAR(slid.x, x, 1e-3f);
            EXPECT_NEAR(slid.z, wall.z, 1e-3f);
        }
    }
}

TEST(Walls, AHeldCarDrivesOnHalfASecondLater) {
    parking::Board b{.width = 6, .height = 4};
    b.cars = {car(0, 0, Axis::Vertical, 2, -1), car(4, 1, Axis::Vertical, 2, -1)};
    ParkingWorld world;
    world.load(levelOf(b));
    world.swipe(0, -1);
    ASSERT_TRUE(world.settle());
    world.frames(10);
    world.swipe(1, -1);
    Car& held = world.car(1);
    int frames = 0;
    while (!held.move && frames++ < 300) world.frames(1);
    ASSERT_TRUE(held.move);
    EXPECT_FALSE(held.drive);
    // The tap that selected it set the time scale back to 1.
    world.seconds(0.45);
    EXPECT_FALSE(held.drive);
    // The two waits bracket the half second: still held at 0.45, driving by 0.52. This relies on
    // the time scale being 1; at the 0.8 an exit leaves behind, the hold would last 0.625 real
    // seconds.
    world.seconds(0.07);
    EXPECT_TRUE(held.drive);
}

TEST(Exit, AThreePointPathTakesFourSecondsOfScaledTime) {
    for (float scale : {1.0f, 0.8f}) {
        SCOPED_TRACE(scale);
        parking::Board b{.width = 4, .height = 4};
        b.cars = {car(0, 1, Axis::Horizontal, 2, -1)};
        ParkingWorld world;
        world.load(levelOf(b));
        // A wall whose path has three points, in the car's parent space.
        kv::GameObject& level = world.grid().gameObject();
        kv::GameObject* wall = world.engine.createObject("wall-left", &level);
        wall->transform().setLocalPosition({-20.0f, 0.0f, 0.0f});
        auto* path = wall->addComponent<PathPoints>();
        for (glm::vec3 p : {glm::vec3(-20, 0, 10), glm::vec3(-10, 0, 10), glm::vec3(-10, 0, 20)}) {
            kv::GameObject* point = world.engine.createObject("point", &level);
            point->transform().setLocalPosition(p);
            path->waypoints.emplace_back(point);
        }
        world.engine.time().setTimeScale(scale);
        Car& leaving = world.car(0);
        leaving.play = false;  // as the boundary leaves it, so the lot's own walls ignore it
        leaving.MoveOnWay(*wall, true);
        int frames = 0;
        while (leaving.waypoints.size() != 4 && frames++ < 600) world.frames(1);
        // The car's list reaches four entries, one more than the wall's three points, when the
        // path begins. Counting frames from here keeps the approach before it out of the measured
        // time.
        ASSERT_EQ(leaving.waypoints.size(), 4u);
        auto& tweens = *world.engine.services().get<kv::TweenSystem>();
        int pathFrames = 0;
        while (tweens.isTweening(world.carObject(0)) && pathFrames++ < 1200) world.frames(1);
        // At scale 1 the path takes 4 seconds, or 240 frames; at 0.8 it takes 5 seconds, or 300.
        // Two frames of slack absorb the rounding at either end.
        EXPECT_NEAR(pathFrames / 60.0, 4.0 / scale, 2.0 / 60.0);
        EXPECT_NEAR(glm::distance(world.carObject(0).transform().localPosition(), glm::vec3(-10, 0, 20)),
                    0.0f, 1e-3f);
    }
}

TEST(Parking, ASpotParksTheCarAndItGoesThreeSecondsLater) {
    parking::Board b{.width = 4, .height = 4};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1)};
    ParkingWorld world;
    world.load(levelOf(b));
    const LevelManagers& progress = *LevelManagers::instance.get();
    world.swipe(0, 1);
    int frames = 0;
    while (progress.parkingCount == 0 && frames++ < 900) world.frames(1);
    ASSERT_EQ(progress.parkingCount, 1);
    EXPECT_FALSE(world.carObject(0).getComponent<kv::Collider>()->enabled());
    // Either the trigger is still waiting or the animator has already used it and entered
    // "Parked". Which one holds depends on whether the animator has updated since the car parked,
    // so both are accepted.
    EXPECT_EQ(
        world.engine.find("spot-right")->getComponent<kv::Animator>()->isTriggerSet("parking") ||
            world.engine.find("spot-right")->getComponent<kv::Animator>()->currentStateName() == "Parked",
        true);
    kv::GameObject& parked = world.carObject(0);
    // Three scaled seconds at 0.8 are 3.75 real ones. The car must still be there after 3.65 and
    // gone by 3.85.
    world.seconds(3.0 * 1.25 - 0.1);
    EXPECT_TRUE(parked.activeSelf());
    world.seconds(0.2);
    EXPECT_FALSE(parked.activeSelf());
    EXPECT_FALSE(parked.getComponent<Car>()->enabled());
}

}  // namespace
