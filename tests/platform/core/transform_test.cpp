// Transforms: axes, Euler angles, parenting and the cached world matrix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
    // Compares each component on its own against eps, not the distance between the points.
    if (glm::all(glm::epsilonEqual(actual, expected, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}
// Angle in degrees between two rotations.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence abs. Rounding can push the dot
    // product just above 1, where acos gives NaN, hence min.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product of unit quaternions is the cosine of half the angle: identity against a 90
    // degree yaw gives 0.707, acos 45 degrees, doubled to 90.
    return glm::degrees(2.0f * std::acos(d));
}

struct Transforms : ::testing::Test {
    World world;
    void SetUp() override {
        // An empty scene is opened so that the objects from make have an active scene to live in.
        world.open("Main", [](Scene&) {});
    }
    Transform& make(const char* name, Transform* parent = nullptr) {
        return world.engine.createObject(name, parent ? &parent->gameObject() : nullptr)->transform();
    }
};

struct AxisCase {
    const char* name;
    glm::vec3 euler;
    // The expected world directions of the object's own Z, X and Y axes.
    glm::vec3 forward, right, up;
};

class Axes : public Transforms, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(Axes, FollowRightUpForwardWithAnglesInDegrees) {
    const AxisCase& c = GetParam();
    // Without a parent, so the local and world axes are the same.
    Transform& t = make("t");
    t.setEulerAngles(c.euler);
    EXPECT_TRUE(near(t.forward(), c.forward));
    EXPECT_TRUE(near(t.right(), c.right));
    EXPECT_TRUE(near(t.up(), c.up));
}

// The last case tells the orders apart. Pitch 90 first sends forward to -Y, and yaw then leaves it
// there. Yaw first would send forward to +X, where a pitch about world X could not move it.
const AxisCase kAxisCases[] = {
    {"Identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"YawRightTurnsForwardToPlusX", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"PitchDownTurnsForwardToMinusY", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"RollTurnsRightToPlusY", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
    // Roll first, then pitch, then yaw.
    {"OrderIsZThenXThenY", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Transform, Axes, ::testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EulerCase {
    const char* name;
    glm::vec3 in;
    bool canonical;  // whether toEuler gives `out` exactly (up to 1e-3 degrees)
    // Ignored when canonical is false; then only the rotation itself is compared.
    glm::vec3 out;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

// Different angle triples can name the same rotation, so the test turns the angles back into a
// quaternion and measures the difference between rotations. The angles themselves are compared
// only for canonical cases.
TEST_P(EulerRoundTrip, GivesBackTheSameRotation) {
    const EulerCase& c = GetParam();
    const glm::quat q = Transform::fromEuler(c.in);
    const glm::vec3 back = Transform::toEuler(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_LT(angleBetween(Transform::fromEuler(back), q), 0.01f)
        << "angles read back as " << back.x << ", " << back.y << ", " << back.z;
    if (c.canonical) {
        EXPECT_TRUE(near(back, c.out, 1e-3f));
    }
}

// Angles wrap into [0, 360): 370 becomes 10 and 725 becomes 5. At a pitch of 90, yaw and roll turn
// about the same line, so only 30 - 20 = 10 is left as yaw; at -90 they add up to 50. UpsideDown
// equals yaw 180 with roll 180, so its angles are not fixed.
const EulerCase kEulerCases[] = {
    {"Zero", {0, 0, 0}, true, {0, 0, 0}},
    {"Mixed", {10, 20, 30}, true, {10, 20, 30}},
    {"NegativeWrapsIntoTheCircle", {-10, -20, -30}, true, {350, 340, 330}},
    {"PastAFullTurn", {0, 370, 725}, true, {0, 10, 5}},
    {"SteepPitch", {80, 200, 300}, true, {80, 200, 300}},
    {"NearlyStraightDown", {89.5f, 30, 60}, true, {89.5f, 30, 60}},
    {"VeryNearlyStraightDown", {89.95f, 30, 60}, false, {}},
    {"StraightDownFoldsRollIntoYaw", {90, 30, 20}, true, {90, 10, 0}},
    {"StraightUp", {-90, 30, 20}, true, {270, 50, 0}},
    {"UpsideDown", {180, 0, 0}, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Transform, EulerRoundTrip, ::testing::ValuesIn(kEulerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transforms, ChildWorldPoseComposesItsParents) {
    Transform& parent = make("parent");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale(glm::vec3(2.0f));
    Transform& child = make("child", &parent);
    child.setLocalPosition({1, 0, 0});
    child.setLocalEulerAngles({0, 45, 0});
    // Scale comes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), the yaw
    // of 90 turns it to (0, 0, -2), and the parent's position gives (10, 0, -2).
    EXPECT_TRUE(near(child.position(), {10, 0, -2}));
    EXPECT_TRUE(near(child.eulerAngles(), {0, 135, 0}));
    EXPECT_TRUE(near(child.lossyScale(), glm::vec3(2.0f)));
    EXPECT_TRUE(near(glm::vec3(child.localToWorldMatrix()[3]), child.position()));

    child.setPosition({0, 0, 0});
    // The reverse way: the offset (-10, 0, 0) turned back by 90 is (0, 0, -10), and halving it for
    // the scale gives -5.
    EXPECT_TRUE(near(child.localPosition(), {0, 0, -5}));
    child.setEulerAngles({0, 0, 0});
    // World yaw 0 under a parent at 90 is local -90, which reads back as 270.
    EXPECT_TRUE(near(child.localEulerAngles(), {0, 270, 0}));
}

// Each change is followed by a read, which fills the cache again. So each setter must by itself
// mark the matrices below it as stale, whether the change is one or two levels up.
TEST_F(Transforms, CachedWorldMatrixFollowsAnyAncestor) {
    Transform& grand = make("grand");
    Transform& parent = make("parent", &grand);
    Transform& child = make("child", &parent);
    child.setLocalPosition({0, 0, 1});
    EXPECT_TRUE(near(child.position(), {0, 0, 1}));  // caches the whole chain
    grand.setPosition({5, 0, 0});
    EXPECT_TRUE(near(child.position(), {5, 0, 1}));
    parent.setLocalEulerAngles({0, 90, 0});
    // The parent's yaw turns the child's offset from (0, 0, 1) to (1, 0, 0), added to the
    // grandparent's 5.
    EXPECT_TRUE(near(child.position(), {6, 0, 0}));
    grand.setLocalScale(glm::vec3(3.0f));
    // The scale stretches the offset from 1 to 3, giving 5 + 3. It does not move the grandparent
    // itself, nor the parent, whose offset is zero.
    EXPECT_TRUE(near(child.position(), {8, 0, 0}));
    EXPECT_TRUE(near(parent.position(), {5, 0, 0}));
}

struct ReparentCase {
    const char* name;
    bool worldPositionStays;
};

class Reparent : public Transforms, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(Reparent, KeepsTheWorldOrTheLocalPose) {
    Transform& parent = make("parent");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale(glm::vec3(2.0f));
    Transform& t = make("t");
    t.setPosition({1, 2, 3});
    t.setEulerAngles({0, 30, 0});
    // Copies taken before the parent changes, to compare with afterwards.
    const glm::vec3 worldBefore = t.position();
    const glm::quat rotationBefore = t.rotation();

    t.setParent(&parent, GetParam().worldPositionStays);
    if (GetParam().worldPositionStays) {
        EXPECT_TRUE(near(t.position(), worldBefore));
        EXPECT_LT(angleBetween(t.rotation(), rotationBefore), 0.01f);
        // The parent has scale 2, so keeping a world scale of 1 means the local scale has become a
        // half.
        EXPECT_TRUE(near(t.lossyScale(), glm::vec3(1.0f)));
    } else {
        EXPECT_TRUE(near(t.localPosition(), {1, 2, 3}));
        // The same local numbers now mean another place: (1, 2, 3) doubles to (2, 4, 6), turns to
        // (6, 4, -2) and lands at (16, 4, -2).
        EXPECT_TRUE(near(t.position(), parent.transformPoint({1, 2, 3})));
    }
    t.setParent(nullptr, true);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Transform, Reparent,
                         ::testing::Values(ReparentCase{"WorldStays", true},
                                           ReparentCase{"LocalStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transforms, HierarchyQueriesAndCyclesRefused) {
    Transform& root = make("root");
    Transform& a = make("a", &root);
    Transform& b = make("b", &root);
    Transform& leaf = make("leaf", &b);
    EXPECT_EQ(root.childCount(), 2u);
    EXPECT_EQ(root.child(1), &b);
    // Indexes count from 0 in the order the children were added.
    EXPECT_EQ(b.siblingIndex(), 1);
    EXPECT_EQ(root.find("b/leaf"), &leaf);
    EXPECT_EQ(root.find("a"), &a);
    EXPECT_EQ(root.find("b/nothing"), nullptr);
    EXPECT_EQ(root.find("leaf"), nullptr) << "a bare name looks at direct children only";
    EXPECT_EQ(leaf.root(), &root);
    EXPECT_TRUE(leaf.isChildOf(root));
    EXPECT_FALSE(a.isChildOf(b));

    // leaf lies below root, so this would close a loop; the call leaves the hierarchy as it was.
    // The same holds for an object set as its own parent.
    root.setParent(&leaf);
    EXPECT_EQ(root.parent(), nullptr) << "a cycle is refused";
    b.setParent(&b);
    EXPECT_EQ(b.parent(), &root);
    // The subtree moves as a whole: root drops from two children to one, and leaf is now reached
    // through a.
    b.setParent(&a);
    EXPECT_EQ(root.childCount(), 1u);
    EXPECT_EQ(root.find("a/b/leaf"), &leaf);
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDisablesTheSubtree) {
    Transform& sleeping = make("sleeping");
    sleeping.gameObject().setActive(false);
    Transform& t = make("t");
    t.gameObject().addComponent<Probe>("t", kOnEnable | kOnDisable);
    t.setParent(&sleeping);
    // Activity in the hierarchy depends on the parents too, while the object's own flag stays set.
    // That is why unparenting is enough to enable it again.
    EXPECT_FALSE(t.gameObject().activeInHierarchy());
    EXPECT_TRUE(t.gameObject().activeSelf());
    t.setParent(nullptr);
    EXPECT_TRUE(t.gameObject().activeInHierarchy());
    // No frame has run, so there are no "#" markers: the callbacks come during addComponent and
    // setParent themselves.
    EXPECT_THAT(journal, ::testing::ElementsAre("t.OnEnable", "t.OnDisable", "t.OnEnable"));
}

TEST_F(Transforms, PointsAndDirectionsRoundTrip) {
    Transform& parent = make("parent");
    parent.setPosition({1, 2, 3});
    parent.setEulerAngles({20, 40, 60});
    // Uneven scale above a rotated child shears the space, so the round trip only works with a
    // true inverse of the matrix. The longer chain of arithmetic gets a wider tolerance.
    parent.setLocalScale({1, 2, 3});
    Transform& t = make("t", &parent);
    t.setLocalPosition({4, 5, 6});
    t.setLocalEulerAngles({10, 0, 5});
    const glm::vec3 p{7, -8, 9};
    EXPECT_TRUE(near(t.inverseTransformPoint(t.transformPoint(p)), p, 1e-3f));
    EXPECT_TRUE(near(t.transformPoint({0, 0, 0}), t.position()));
    const glm::mat4 identity = t.worldToLocalMatrix() * t.localToWorldMatrix();
    // Compares the upper three rows of each column with those of the identity.
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(near(glm::vec3(glm::column(identity, c)), glm::vec3(glm::mat4(1.0f)[c])));
    // Holds despite the stretched parent, so directions are rotated but not scaled.
    EXPECT_TRUE(near(t.transformDirection({0, 0, 1}), t.forward()));
}

TEST_F(Transforms, TranslateAndRotateInEitherSpace) {
    Transform& t = make("t");
    t.setEulerAngles({0, 90, 0});
    t.translate({0, 0, 1});
    EXPECT_TRUE(near(t.position(), {1, 0, 0})) << "self space moves along the object's forward";
    t.translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(near(t.position(), {1, 0, 1}));

    t.rotate({90, 0, 0});  // pitch about the object's own right axis (world -Z)
    EXPECT_TRUE(near(t.forward(), {0, -1, 0}));
    // Starts again from the same yaw so that the two spaces can be compared.
    t.setEulerAngles({0, 90, 0});
    t.rotate({90, 0, 0}, Space::World);  // pitch about world +X
    // Forward already lies along world X, the axis of the turn, so only up moves, from +Y to +Z.
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(t.up(), {0, 0, 1}));
}

struct LookCase {
    const char* name;
    glm::vec3 target;
    glm::vec3 forward;
};

class LookAt : public Transforms, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAt, TurnsForwardToTheTargetKeepingUpright) {
    Transform& t = make("t");
    // Targets at y = 1 are level with the object; Below, at y = -9, is straight down from it.
    t.setPosition({0, 1, 0});
    t.lookAt(GetParam().target);
    const glm::quat q = t.rotation();
    // Straight up, straight down and the object's own position leave no usable sideways direction
    // or no direction at all, where a careless normalize would give NaN.
    EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(q.x, q.y, q.z, q.w))));
    EXPECT_TRUE(near(t.forward(), GetParam().forward));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
}

const LookCase kLookCases[] = {
    {"Ahead", {0, 1, 10}, {0, 0, 1}},
    {"Behind", {0, 1, -10}, {0, 0, -1}},
    {"Diagonal", {10, 1, 10}, glm::normalize(glm::vec3(1, 0, 1))},
    {"Below", {0, -9, 0}, {0, -1, 0}},
    {"StraightUp", {0, 11, 0}, {0, 1, 0}},
    {"OwnPositionLeavesItAlone", {0, 1, 0}, {0, 0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Transform, LookAt, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transforms, LookAtKeepsUpOnTheWorldUpSide) {
    Transform& t = make("t");
    t.lookAt({10, 0, 10});
    // The forward direction alone would not reveal a roll; up and right do.
    EXPECT_GT(t.up().y, 0.99f);
    EXPECT_TRUE(near(t.right(), glm::normalize(glm::vec3(1, 0, -1))));
}

}  // namespace
}  // namespace kv::test
