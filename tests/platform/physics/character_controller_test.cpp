// The character mover: falling and landing, sliding along walls, ceilings, ledges and its flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/support/physics_fixture.h"

namespace kv::test {
namespace {

// Flat ground whose top is y = 0 and a mover (height 2, radius 0.5, feet at the object's origin).
class MoverScene : public PhysicsFixture {
  protected:
    GameObject* runner = nullptr;
    CharacterController* cc = nullptr;

    void SetUp() override {
        box(object("ground", {0, -0.5f, 0}), {40, 1, 40});
        runner = object("runner", {0, 0.08f, 0});
        cc = runner->addComponent<CharacterController>();
        cc->center = {0, 1, 0};
        cc->skinWidth = 0.08f;
        cc->stepOffset = 0.3f;
    }
    glm::vec3 at() const { return runner->transform().position(); }
    // Moves `frames` times by `perFrame`, one fixed step each, as a physics tick would.
    CollisionFlags moveFor(int frames, const glm::vec3& perFrame) {
        CollisionFlags f = CollisionNone;
        for (int i = 0; i < frames; ++i) {
            f = cc->Move(perFrame);
            step();
        }
        return f;
    }
};

TEST_F(MoverScene, FallsAndLandsOnTheGround) {
    runner->transform().setPosition({0, 3, 0});
    EXPECT_EQ(cc->Move({0, -0.2f, 0}), CollisionNone);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(at().y, 2.8f, 1e-4f);
    const CollisionFlags f = moveFor(40, {0, -0.2f, 0});
    EXPECT_EQ(f, CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
    // It rests one skin width above the surface, never in it.
    EXPECT_NEAR(at().y, 0.08f, 0.01f);
    EXPECT_GT(at().y, 0.0f);
}

TEST_F(MoverScene, SlidesAlongAWall) {
    box(object("wall", {2, 1, 0}), {1, 4, 40});  // its face at x = 1.5
    const CollisionFlags f = moveFor(20, {0.2f, 0, 0.2f});
    EXPECT_TRUE(f & CollisionSides);
    // Stopped by the wall at radius plus skin, still moving along it at the full rate.
    EXPECT_NEAR(at().x, 1.5f - 0.5f - 0.08f, 0.02f);
    EXPECT_NEAR(at().z, 4.0f, 0.05f);
    EXPECT_NEAR(at().y, 0.08f, 0.01f);
}

TEST_F(MoverScene, GroundedWhileWalkingAndNotAfterWalkingOffTheEdge) {
    EXPECT_TRUE(cc->Move({0, 0, 0.1f}) & CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
    runner->transform().setPosition({0, 0.08f, 19.9f});
    moveFor(5, {0, 0, 0.3f});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(at().y, 0.08f, 1e-3f);  // walking off does not drop it; only a move down does
}

TEST_F(MoverScene, BlockedAbove) {
    box(object("ceiling", {0, 3, 0}), {10, 1, 10});  // underside at y = 2.5
    const CollisionFlags f = cc->Move({0, 2, 0});
    EXPECT_TRUE(f & CollisionAbove);
    EXPECT_NEAR(at().y + 2.0f, 2.5f - 0.08f, 0.02f);
    EXPECT_FALSE(cc->isGrounded());
}

struct LedgeCase {
    float height;
    bool climbs;
};

class Ledges : public MoverScene, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledges, StepOffsetDecidesWhatIsClimbed) {
    const LedgeCase c = GetParam();
    box(object("ledge", {0, c.height * 0.5f, 3}), {10, c.height, 2});  // near face at z = 2
    CollisionFlags f = moveFor(14, {0, -0.05f, 0.2f});                 // ends at z = 2.8, over the ledge
    if (c.climbs) {
        EXPECT_GT(at().z, 2.5f);
        EXPECT_NEAR(at().y, c.height + 0.08f, 0.02f);
        EXPECT_TRUE(f & CollisionBelow);
    } else {
        // The round foot stops short of the face, where it would touch the rim.
        EXPECT_LT(at().z, 1.6f);
        EXPECT_GT(at().z, 1.3f);
        EXPECT_NEAR(at().y, 0.08f, 0.02f);
        EXPECT_TRUE(f & CollisionSides);
    }
}

INSTANTIATE_TEST_SUITE_P(Mover, Ledges,
                         ::testing::Values(LedgeCase{0.1f, true}, LedgeCase{0.25f, true},
                                           LedgeCase{0.4f, false}, LedgeCase{1.0f, false}));

TEST_F(MoverScene, PlacedByGameCodeMovesFromThere) {
    moveFor(2, {0, -0.1f, 0});
    runner->transform().setPosition({2.5f, 0.08f, 0});  // a lane change writes the transform
    cc->Move({0, -0.1f, 0.1f});
    EXPECT_NEAR(at().x, 2.5f, 1e-4f);
    EXPECT_NEAR(at().z, 0.1f, 1e-4f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(MoverScene, PushedOutOfAnOverlap) {
    box(object("crate", {0.9f, 1, 0}), {1, 2, 1});  // placed into the capsule's side
    cc->Move({0, -0.01f, 0});
    EXPECT_LT(at().x, 0.4f - 0.5f + 1e-3f);  // its side is outside the crate's face at x = 0.4
}

TEST_F(MoverScene, TriggersDoNotBlockButHearTheMover) {
    box(object("coin", {0, 1, 2}), {1, 1, 1}, true);
    record(engine.find("coin"));
    moveFor(20, {0, 0, 0.2f});
    EXPECT_NEAR(at().z, 4.0f, 1e-3f);
    EXPECT_EQ(takeLog().substr(0, 16), "coin enter runne");
}

TEST_F(MoverScene, VelocityIsTheDistanceMovedOverTheStep) {
    step();                                        // a frame has run, so the frame time is known
    box(object("wall", {0, 1, 1.8f}), {4, 4, 1});  // face at z = 1.3
    cc->Move({0, 0, 0.5f});
    EXPECT_NEAR(cc->velocity().z, 0.5f / engine.time().deltaTime(), 1e-2f);
    cc->Move({0, 0, 0.5f});
    const float moved = 1.3f - 0.5f - 0.08f - 0.5f;
    EXPECT_NEAR(cc->velocity().z * engine.time().deltaTime(), moved, 0.02f);
}

// A street of one long box (top at y = 0, from z = 0 to its length) and a runner on it.
enum class Stretch { Start, Middle, End };
struct FloorCase {
    float length;
    Stretch where;
    bool turned = false;  // laid lengthwise along its own x axis and turned a quarter round
};

std::string floorName(const ::testing::TestParamInfo<FloorCase>& info) {
    static const char* const where[] = {"Start", "Middle", "End"};
    return std::to_string(static_cast<int>(info.param.length)) + where[static_cast<int>(info.param.where)] +
           (info.param.turned ? "Turned" : "");
}

class LongFloors : public PhysicsFixture, public ::testing::WithParamInterface<FloorCase> {};

// Far from a box's centre its corners are kilometres away; the runner must neither notice that
// nor how far it is from the origin.
TEST_P(LongFloors, RunnerKeepsSteadyGroundContact) {
    const FloorCase c = GetParam();
    GameObject* street = object("street", {0, -0.5f, c.length * 0.5f});
    if (c.turned) {
        street->transform().setEulerAngles({0, 90, 0});
        box(street, {c.length, 1, 20});
    } else {
        box(street, {20, 1, c.length});
    }
    const float run = std::min(90.0f, c.length - 2.0f);
    const float startZ = c.where == Stretch::Start    ? 1.0f
                         : c.where == Stretch::Middle ? (c.length - run) * 0.5f
                                                      : c.length - 1.0f - run;
    GameObject* runner = object("runner", {0, 0.08f, startZ});
    auto* cc = runner->addComponent<CharacterController>();
    cc->height = 1.8f;
    cc->radius = 0.4f;
    cc->center = {0, 0.9f, 0};
    step();

    const float perStep = 3.0f * 0.02f;
    const int frames = static_cast<int>(run / perStep);
    float lowest = 1e9f, highest = -1e9f, widest = 0.0f;
    int airborne = 0;
    for (int i = 0; i < frames; ++i) {
        cc->Move({0, 0, perStep});
        if (!cc->isGrounded()) {
            ++airborne;
            cc->Move({0, -perStep, 0});
        }
        step();
        const glm::vec3 at = runner->transform().position();
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
        widest = std::max(widest, std::abs(at.x));
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_GT(lowest, 0.0f);  // never into the floor
    EXPECT_LT(highest, cc->skinWidth + 0.005f);
    EXPECT_LT(widest, 1e-3f);
    // Each step's z is rounded to what a float holds out there; nothing else may be lost.
    const float endZ = startZ + float(frames) * perStep;
    const float spacing = std::nextafter(endZ, std::numeric_limits<float>::infinity()) - endZ;
    EXPECT_NEAR(runner->transform().position().z - startZ, float(frames) * perStep,
                0.01f + float(frames) * spacing);
}

INSTANTIATE_TEST_SUITE_P(Mover, LongFloors,
                         ::testing::Values(FloorCase{10, Stretch::Middle}, FloorCase{96, Stretch::Start},
                                           FloorCase{96, Stretch::Middle}, FloorCase{96, Stretch::End},
                                           FloorCase{1000, Stretch::Start}, FloorCase{1000, Stretch::Middle},
                                           FloorCase{1000, Stretch::End}, FloorCase{4000, Stretch::Start},
                                           FloorCase{4000, Stretch::Middle}, FloorCase{4000, Stretch::End},
                                           FloorCase{20000, Stretch::Start},
                                           FloorCase{20000, Stretch::Middle}, FloorCase{20000, Stretch::End},
                                           FloorCase{4000, Stretch::Start, true},
                                           FloorCase{20000, Stretch::Middle, true}),
                         floorName);

TEST(Mover, WithoutAWorldItMovesFreely) {
    Engine bare;
    GameObject* o = bare.createObject("runner");
    auto* cc = o->addComponent<CharacterController>();
    EXPECT_EQ(cc->Move({1, -2, 3}), CollisionNone);
    EXPECT_EQ(o->transform().position(), glm::vec3(1, -2, 3));
}

// Bodies pass through a mover that does not detect collisions; it still stops at solid ground.
TEST_F(MoverScene, DetectCollisionsOffLetsBodiesThrough) {
    cc->detectCollisions = false;
    GameObject* ball = object("ball", {0, 4, 0});
    sphere(ball, 0.3f);
    body(ball, false);
    step(60);
    EXPECT_LT(ball->transform().position().y, 0.5f);  // fell through the capsule onto the ground
    cc->Move({0, -1, 0});
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(MoverScene, BodiesRestOnAMoverThatDetectsCollisions) {
    GameObject* ball = object("ball", {0, 4, 0});
    sphere(ball, 0.3f);
    body(ball, false);
    step(90);
    EXPECT_NEAR(ball->transform().position().y, 2.08f + 0.3f, 0.05f);
}

}  // namespace
}  // namespace kv::test
