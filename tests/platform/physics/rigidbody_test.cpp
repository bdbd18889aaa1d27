// Rigid bodies: gravity, axis locks under collision, collision contacts with points, kinematic moves.
#include <gtest/gtest.h>

#include "platform/physics/support/physics_fixture.h"

namespace kv::test {
namespace {

using RC = RigidbodyConstraints;

// The ground's top is at y = 0, so a ball of radius 0.5 rests with its centre at 0.5. The first 10
// steps (0.2 s) catch it in the air; the 150 after them (3 s) leave time to land and settle.
TEST_F(PhysicsFixture, DynamicBodyFallsAndRestsOnTheGround) {
    box(object("ground", {0, -0.5f, 0}), {20, 1, 20});
    GameObject* ball = object("ball", {0, 5, 0});
    sphere(ball, 0.5f);
    Rigidbody* rb = body(ball, false);
    step(10);
    EXPECT_LT(ball->transform().position().y, 5.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    step(150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsFixture, GravityOffKeepsItsVelocity) {
    GameObject* o = object("drifter", {0, 0, 0});
    sphere(o, 0.5f);
    Rigidbody* rb = body(o, false, false);
    rb->setVelocity({1, 0, 0});
    step(50);  // one second
    // 1 unit per second for 50 steps of 0.02 s is 1.0; the narrow tolerance leaves no room for
    // noticeable damping.
    EXPECT_NEAR(o->transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-4f);
}

// A block hit off-centre by a moving one: each lock set keeps its axes whatever the hit does.
struct LockCase {
    const char* name;
    RC locks;
};

class LocksUnderCollision : public PhysicsFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LocksUnderCollision, FrozenAxesKeepTheirValues) {
    const RC locks = GetParam().locks;
    GameObject* target = object("target", {0, 0, 0});
    box(target, {1, 1, 1});
    Rigidbody* rb = body(target, false, false);
    rb->setConstraints(locks);
    // The offset of 0.4 in y and z still leaves the unit boxes overlapping by 0.6 on both axes, so
    // the hit lands but pushes away from the centre and tries to turn the target. The gap of 2
    // closes at 8 per second in 0.25 s, about 13 steps, and the rest of the 60 steps shows what
    // follows.
    GameObject* hammer = object("hammer", {-3, 0.4f, 0.4f});
    box(hammer, {1, 1, 1});
    Rigidbody* h = body(hammer, false, false);
    h->setMass(5.0f);
    h->setVelocity({8, 0, 0});
    const glm::vec3 p0 = target->transform().position();
    const glm::quat q0 = target->transform().rotation();
    step(60);
    const glm::vec3 p = target->transform().position();
    const glm::quat q = target->transform().rotation();
    const RC axes[3] = {RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ};
    bool anyFree = false;
    // A locked axis must match its start to within float rounding, not a physical tolerance.
    // Movement on the free axes is gathered in anyFree, which is read only in the case without
    // locks.
    for (int i = 0; i < 3; ++i) {
        if (has(locks, axes[i]))
            EXPECT_FLOAT_EQ(p[i], p0[i]) << GetParam().name << " axis " << i;
        else
            anyFree = anyFree || std::abs(p[i] - p0[i]) > 0.05f;
    }
    if (has(locks, RC::FreezeRotation)) {
        // The quaternions q and -q are the same rotation, so the absolute dot product is compared:
        // 1 means not turned.
        EXPECT_NEAR(std::abs(glm::dot(q, q0)), 1.0f, 1e-6f) << GetParam().name;
        EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
    }
    if (locks == RC::None) {
        EXPECT_TRUE(anyFree);
        // The dot product is the cosine of half the turn, so below 0.9999 means more than about
        // 1.6 degrees.
        EXPECT_LT(std::abs(glm::dot(q, q0)), 0.9999f);  // the off-centre hit turned it
    }
    if (locks == RC::FreezeAll) {
        EXPECT_EQ(p, p0);
    }
}

// The case names go to GoogleTest unchanged, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rigidbody, LocksUnderCollision,
                         ::testing::Values(LockCase{"None", RC::None},
                                           LockCase{"FreezePositionY", RC::FreezePositionY},
                                           LockCase{"FreezeRotation", RC::FreezeRotation},
                                           LockCase{"DrivingCar", RC::FreezeRotation | RC::FreezePositionY},
                                           LockCase{"FreezeAll", RC::FreezeAll}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RigidbodyConstraints, BitSetOperators) {
    EXPECT_EQ(RC::FreezePosition | RC::FreezeRotation, RC::FreezeAll);
    EXPECT_TRUE(has(RC::FreezeAll, RC::FreezePositionY | RC::FreezeRotationX));
    EXPECT_FALSE(has(RC::FreezeRotation, RC::FreezePositionY));
    // This holds only if the complement stays within the defined axis bits; a plain bitwise
    // inverse would also set the unused ones.
    EXPECT_EQ(~RC::FreezePosition, RC::FreezeRotation);
}

// A box dropped flat on the ground: a known collision with known contact points.
TEST_F(PhysicsFixture, ContactPointsOfAKnownCollision) {
    GameObject* ground = object("ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    ContactRecorder* groundHeard = record(ground);
    // The crate's underside starts at y = 0.1, just above the ground's top at 0, so it hits with a
    // short, real fall and a speed that can be measured.
    GameObject* crate = object("crate", {2, 0.6f, 3});
    box(crate, {1, 1, 1});
    Rigidbody* rb = body(crate, false);
    ContactRecorder* crateHeard = record(crate);
    step(30);
    // Both sides hear the hit once, and the ground is told first; the comparison fixes that order
    // too.
    EXPECT_EQ(takeLog(), "ground hit crate, crate hit ground");
    ASSERT_EQ(crateHeard->collisions.size(), 1u);
    const Collision& c = crateHeard->collisions[0];
    EXPECT_EQ(c.collider, ground->getComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(&c.gameObject(), ground);
    ASSERT_GE(c.contactCount, 1);
    ASSERT_LE(c.contactCount, Collision::kMaxContacts);
    for (int i = 0; i < c.contactCount; ++i) {
        const ContactPoint& cp = c.getContact(i);
        EXPECT_NEAR(cp.point.y, 0.0f, 0.03f);
        // The crate's footprint reaches 0.5 from its centre at x = 2, z = 3, so a contact may lie
        // anywhere under it, with 0.01 to spare.
        EXPECT_NEAR(cp.point.x, 2.0f, 0.51f);
        EXPECT_NEAR(cp.point.z, 3.0f, 0.51f);
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
        EXPECT_EQ(cp.thisCollider, crate->getComponent<Collider>());
        EXPECT_EQ(cp.otherCollider, ground->getComponent<Collider>());
    }
    EXPECT_GT(c.relativeVelocity.y, 0.5f);  // seen from the falling crate, the ground comes up at it
    ASSERT_EQ(groundHeard->collisions.size(), 1u);
    // The same collision from the other side: the body is now the crate's, and the normal and
    // relative velocity change sign.
    const Collision& g = groundHeard->collisions[0];
    EXPECT_EQ(g.rigidbody, rb);
    ASSERT_GE(g.contactCount, 1);
    EXPECT_NEAR(g.getContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);

    // Resting contact is one enter; lifting it away is one exit.
    step(30);
    // ContactRecorder has no handler for a collision that goes on, so an empty log means that
    // resting caused neither a second hit nor a false exit.
    EXPECT_EQ(takeLog(), "");
    rb->setPosition({2, 5, 3});
    step();
    EXPECT_EQ(takeLog(), "ground unhit crate, crate unhit ground");
}

// A car teleported into a standing one along its axis, as a driving step does.
TEST_F(PhysicsFixture, TeleportedIntoAnotherBodyGivesTheFaceContact) {
    GameObject* standing = object("standing", {0, 0, 0});
    box(standing, {2, 1, 4});
    body(standing, false, false)->setConstraints(RC::FreezeAll);
    record(standing);
    // Both cars are 4 long, so their faces start 1 apart, at z = -3 and z = -2. At 0.1 per step
    // they meet after about 10 steps, well within the loop's limit of 60, which only stops an
    // endless wait.
    GameObject* driving = object("driving", {0, 0, -5});
    box(driving, {2, 1, 4});
    Rigidbody* rb = body(driving, false, false);
    rb->setConstraints(RC::FreezeRotation | RC::FreezePositionY);
    ContactRecorder* heard = record(driving);
    for (int i = 0; i < 60 && heard->collisions.empty(); ++i) {
        // Only the position is set, never a velocity, so the contact has to come from the overlap
        // itself.
        rb->setPosition(rb->position() + glm::vec3(0, 0, 0.1f));
        step();
    }
    ASSERT_EQ(heard->collisions.size(), 1u);
    const Collision& c = heard->collisions[0];
    EXPECT_EQ(&c.gameObject(), standing);
    ASSERT_GE(c.contactCount, 1);
    // The tolerance equals one move of 0.1, the depth a single teleport can add.
    EXPECT_NEAR(c.getContact(0).point.z, -2.0f, 0.1f);  // the standing car's rear face
    EXPECT_NEAR(c.getContact(0).normal.z, -1.0f, 1e-2f);
    EXPECT_NEAR(standing->transform().position().z, 0.0f, 1e-6f);
}

TEST_F(PhysicsFixture, KinematicMovePushesDynamicBodies) {
    GameObject* pusher = object("pusher", {-2, 0, 0});
    box(pusher, {1, 1, 1});
    Rigidbody* k = body(pusher, true);
    GameObject* crate = object("crate", {0, 0, 0});
    box(crate, {1, 1, 1});
    body(crate, false, false);
    for (int i = 0; i < 50; ++i) {
        // The target is worked out from i, not from the current position, so rounding does not add
        // up: the last one is -2 + 0.05 * 50 = 0.5.
        k->movePosition({-2.0f + 0.05f * float(i + 1), 0, 0});
        step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.5f, 1e-4f);  // kinematic: exactly where it was sent
    EXPECT_GT(crate->transform().position().x, 1.0f);
    EXPECT_GT(k->velocity().x, 2.0f);  // the move became a velocity, 0.05 per 0.02 s
}

TEST_F(PhysicsFixture, SettingsKeptOutOfTheWorldAndAppliedOnEntry) {
    GameObject* o = object("late", {0, 0, 0});
    // The object is inactive before it gets its collider and body, so the settings below are made
    // while the body is outside the world. They must read back at once and take effect when the
    // object is activated.
    o->setActive(false);
    sphere(o, 0.5f);
    Rigidbody* rb = body(o, false, false);
    rb->setVelocity({0, 0, 3});
    rb->setConstraints(RC::FreezePositionX);
    EXPECT_EQ(rb->velocity(), glm::vec3(0, 0, 3));
    o->setActive(true);
    step(50);
    EXPECT_NEAR(o->transform().position().z, 3.0f, 0.05f);
    EXPECT_EQ(rb->constraints(), RC::FreezePositionX);
}

TEST_F(PhysicsFixture, ForceModes) {
    struct Case {
        ForceMode mode;
        // Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the mass and gives 0.2, Impulse
        // ignores the step length and gives 5, and VelocityChange ignores both and gives 10.
        float expected;  // velocity after one step for a push of 10 on a 2 kg body
    } cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                 {ForceMode::Acceleration, 10.0f * 0.02f},
                 {ForceMode::Impulse, 10.0f / 2.0f},
                 {ForceMode::VelocityChange, 10.0f}};
    int i = 0;
    for (const Case& c : cases) {
        // Bodies from earlier cases stay in the world; 10 units between spheres of radius 0.5 keep
        // them from touching.
        GameObject* o = object("pushed", {float(i++) * 10.0f, 0, 0});
        sphere(o, 0.5f);
        Rigidbody* rb = body(o, false, false);
        rb->setMass(2.0f);
        step();
        rb->addForce({0, 0, 10}, c.mode);
        step();
        EXPECT_NEAR(rb->velocity().z, c.expected, 1e-3f) << static_cast<int>(c.mode);
    }
}

// A body destroyed while touching: the other side is told, handles read as absent.
TEST_F(PhysicsFixture, DestroyedWhileTouchingEndsTheContact) {
    box(object("ground", {0, -0.5f, 0}), {20, 1, 20});
    record(engine.find("ground"));
    GameObject* crate = object("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    Ref<Rigidbody> rb = body(crate, false);
    step(10);
    // Drops the hit from landing, so that the next log holds only what the destruction causes.
    takeLog();
    engine.destroy(crate);
    step();
    EXPECT_EQ(takeLog(), "ground unhit crate");
    EXPECT_FALSE(rb);
    step(5);
    // The ground has only a collider, so the crate's body was the only one to count.
    EXPECT_EQ(world.bodyCount(), 0);
}

}  // namespace
}  // namespace kv::test
