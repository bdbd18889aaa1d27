// Ray tests, the camera ray through a screen point, single-collider rays and sphere overlaps.
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/support/physics_fixture.h"

namespace kv::test {
namespace {

// Along +Z: a trigger at z = 3, a box on layer 2 at z = 6, a sphere at z = 10.
class RayScene : public PhysicsFixture {
  protected:
    // Near faces along the axis give the numbers the tests rely on: the trigger is 1 deep and
    // starts at z = 2.5, the crate is 2 deep and starts at z = 5, and the ball of radius 1 starts
    // at z = 9.
    void SetUp() override {
        box(object("zone", {0, 0, 3}), {2, 2, 1}, true);
        GameObject* crate = object("crate", {0, 0, 6});
        // In a query mask this layer is the bit 1u << 2; the table clears that bit so that the ray
        // passes the crate and reaches the ball.
        crate->setLayer(2);
        box(crate, {2, 2, 2});
        sphere(object("ball", {0, 0, 10}), 1.0f);
    }
    // Turns a hit into its object's name and a miss into "none", so that one string comparison
    // covers both outcomes.
    std::string first(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggers triggers) {
        RaycastHit hit;
        if (!world.raycast(ray, hit, maxDistance, mask, triggers)) return "none";
        return hit.collider->gameObject().name();
    }
};

TEST_F(RayScene, NearestHitReportsColliderPointNormalAndDistance) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out as 5 world units,
    // not as 2.5 multiples of the direction.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 2}, hit, 100.0f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "crate");
    EXPECT_NEAR(hit.point.z, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), &engine.find("crate")->transform());
    // The crate has a collider but no Rigidbody, so the hit carries a null body.
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

struct RayCase {
    const char* name;
    Ray ray;
    float maxDistance;
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;
};

class RayTable : public RayScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTable, FirstHit) {
    const RayCase& c = GetParam();
    EXPECT_EQ(first(c.ray, c.maxDistance, c.mask, c.triggers), c.expected) << c.name;
}

constexpr float kFar = std::numeric_limits<float>::infinity();
const Ray kForward{{0, 0, 0}, {0, 0, 1}};

// The 4.9 ray ends just short of the crate's face at 5, and the trigger at 2.5 is ignored, so it
// finds nothing. The ray from z = 20 looks back and meets the ball at z = 11 before the crate. The
// cases with Collide expect "none" even though the trigger would count.
INSTANTIATE_TEST_SUITE_P(
    Queries, RayTable,
    ::testing::Values(
        RayCase{"triggers seen by default", kForward, kFar, kAllLayers, QueryTriggers::UseGlobal, "zone"},
        RayCase{"triggers ignored", kForward, kFar, kAllLayers, QueryTriggers::Ignore, "crate"},
        RayCase{"layer left out of the mask", kForward, kFar, ~(1u << 2), QueryTriggers::Ignore, "ball"},
        RayCase{"too short", kForward, 4.9f, kAllLayers, QueryTriggers::Ignore, "none"},
        RayCase{"pointing away", {{0, 0, 0}, {0, 0, -1}}, kFar, kAllLayers, QueryTriggers::Collide, "none"},
        RayCase{"zero direction", {{0, 0, 0}, {0, 0, 0}}, kFar, kAllLayers, QueryTriggers::Collide, "none"},
        RayCase{"negative length", kForward, -1.0f, kAllLayers, QueryTriggers::Collide, "none"},
        RayCase{"from inside the far side",
                {{0, 0, 20}, {0, 0, -1}},
                kFar,
                kAllLayers,
                QueryTriggers::Ignore,
                "ball"}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "too
        // short" becomes "too_short". Two case names must not become equal after this. The cast
        // keeps isalnum defined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RayScene, WorldSettingForTriggers) {
    // UseGlobal follows this world setting, while an explicit Collide overrides it.
    world.setQueriesHitTriggers(false);
    EXPECT_EQ(first(kForward, kFar, kAllLayers, QueryTriggers::UseGlobal), "crate");
    EXPECT_EQ(first(kForward, kFar, kAllLayers, QueryTriggers::Collide), "zone");
}

TEST_F(RayScene, EveryHitNearestFirst) {
    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.raycastAll(kForward, hits), 3);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "zone");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "crate");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "ball");
    EXPECT_NEAR(hits[2].distance, 9.0f, 1e-3f);
}

TEST_F(RayScene, InactiveAndMovedCollidersAreSeenAsTheyAreNow) {
    engine.find("zone")->setActive(false);
    // The crate is 2 wide, so at x = 5 it covers x from 4 to 6 and leaves the ray free. No step
    // runs between these changes and the query, so the query itself has to pick them up.
    engine.find("crate")->transform().setPosition({5, 0, 6});
    EXPECT_EQ(first(kForward, kFar, kAllLayers, QueryTriggers::Collide), "ball");
}

TEST_F(RayScene, RayAgainstOneCollider) {
    Collider* ball = engine.find("ball")->getComponent<Collider>();
    RaycastHit hit;
    ASSERT_TRUE(ball->raycast(kForward, hit, 100.0f));  // the crate in front does not matter here
    EXPECT_EQ(hit.collider, ball);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    // The ball's surface is 9 away, beyond this limit of 5.
    EXPECT_FALSE(ball->raycast(kForward, hit, 5.0f));
}

TEST_F(RayScene, SphereOverlap) {
    std::vector<Collider*> found;
    // The sphere covers z from 3.5 to 5.5: it just touches the trigger's far face at 3.5 and
    // reaches 0.5 into the crate. The expected 2 counts that bare touch as an overlap.
    EXPECT_EQ(world.overlapSphere({0, 0, 4.5f}, 1.0f, found, kAllLayers, QueryTriggers::Collide), 2);
    EXPECT_EQ(world.overlapSphere({0, 0, 4.5f}, 1.0f, found, kAllLayers, QueryTriggers::Ignore), 1);
    EXPECT_EQ(found[0]->gameObject().name(), "crate");
    EXPECT_EQ(world.overlapSphere({0, 30, 0}, 1.0f, found), 0);
}

// A camera at the origin looking down +Z: the screen centre looks straight ahead, a point
// right of centre looks to the right.
TEST_F(RayScene, ScreenPointThroughACamera) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    const glm::vec2 screen(1600, 900);
    // The screen's 1600 by 900 matches the projection's 16:9. Keep the two in step, or sideways
    // angles no longer fit the picture.
    const Ray centre = screenPointToRay(screen * 0.5f, screen, view, projection);
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(centre.origin.z, 0.3f, 1e-3f);  // starts on the near plane
    EXPECT_EQ(first(centre, kFar, kAllLayers, QueryTriggers::Ignore), "crate");
    // 1500 of 1600 is 0.875 of the way from the centre to the edge, which gives a sideways slope
    // of about 0.9; the limit of 0.1 only has to settle the sign.
    const Ray right = screenPointToRay({1500, 450}, screen, view, projection);
    EXPECT_LT(right.direction.x, -0.1f);  // a right-handed view looking down +Z has +X on its left
    EXPECT_NEAR(right.direction.y, 0.0f, 1e-4f);
    const Ray up = screenPointToRay({800, 850}, screen, view, projection);
    EXPECT_GT(up.direction.y, 0.1f);  // y grows upwards from the bottom edge
}

}  // namespace
}  // namespace kv::test
