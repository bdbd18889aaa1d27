// The object pool: reuse of despawned template copies, put back into the state they were built in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;

bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}
// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so 0.9999 allows about
// 1.6 degrees.
bool sameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

// Records the world position its object has when it is enabled.
class PoseWitness : public Component {
  public:
    std::vector<glm::vec3> enabledAt;
    void OnEnable() override { enabledAt.push_back(transform().position()); }
};

// "Crate": a root with a probe, an active child "Lid" holding a child "Spark", and an inactive child "Glow".
struct Pool : ::testing::Test {
    World world;
    // Bound from the world, so it has to be declared after it: members are initialised in order of
    // declaration.
    ObjectPool& pool = world.engine.pool();
    const std::string crate = "Crate";

    void SetUp() override {
        world.engine.templates().add(crate, [](GameObject& root) {
            root.addComponent<Probe>("crate", kLifecycle);
            root.addComponent<PoseWitness>();
            Engine& e = root.engine();
            GameObject* lid = e.createObject("Lid", &root);
            lid->transform().setLocalPosition({0, 1, 0});
            GameObject* spark = e.createObject("Spark", lid);
            spark->transform().setLocalPosition({1, 0, 0});
            // Scale 2 and a 45 degree turn differ from the defaults, so a pool that merely reset
            // parts to identity would fail the restore test.
            spark->transform().setLocalScale(glm::vec3(2.0f));
            spark->transform().setLocalEulerAngles({0, 45, 0});
            GameObject* glow = e.createObject("Glow", &root);
            glow->transform().setLocalPosition({0, 2, 0});
            glow->setActive(false);
        });
        world.open("Main", [](Scene&) {});
    }
    // The path is relative to the root, with "/" between levels, and must name an existing part,
    // because the result is used unchecked.
    static GameObject& part(GameObject* root, const char* path) {
        return root->transform().find(path)->gameObject();
    }
};

TEST_F(Pool, ReusedCopyIsRestoredToItsTemplateState) {
    GameObject* first = pool.spawn(crate, {5, 0, 0}, {1, 0, 0, 0});
    ASSERT_NE(first, nullptr);
    // Lets Start run before the copy is handed back, so that the journal can show it does not run
    // again after reuse.
    world.frames(1);
    const uint64_t objectsBefore = world.engine.objectsCreated();

    // Play with the copy the way a game would, then hand it back.
    part(first, "Lid").setActive(false);
    part(first, "Lid").transform().setLocalPosition({9, 9, 9});
    part(first, "Lid/Spark").transform().setLocalScale(glm::vec3(0.1f));
    part(first, "Lid/Spark").transform().rotate({30, 0, 0});
    part(first, "Glow").setActive(true);
    // The root's scale is no argument of spawn, so it has to come back from the template as 1,
    // while position and rotation come from the caller.
    first->transform().setLocalScale(glm::vec3(3.0f));
    pool.despawn(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.idleCount(crate), 1);

    const glm::quat yaw = Transform::fromEuler({0, 90, 0});
    GameObject* second = pool.spawn(crate, {7, 0, 0}, yaw);
    // The same pointer, with no new objects and a created count still at 1, proves reuse rather
    // than a rebuild.
    EXPECT_EQ(second, first);
    EXPECT_EQ(world.engine.objectsCreated(), objectsBefore);
    EXPECT_EQ(pool.createdCount(), 1);
    EXPECT_EQ(pool.idleCount(crate), 0);

    EXPECT_TRUE(second->activeInHierarchy());
    EXPECT_TRUE(near(second->transform().position(), {7, 0, 0}));
    EXPECT_TRUE(sameRotation(second->transform().rotation(), yaw));
    EXPECT_TRUE(near(second->transform().localScale(), glm::vec3(1.0f)));
    EXPECT_TRUE(part(second, "Lid").activeSelf());
    EXPECT_TRUE(near(part(second, "Lid").transform().localPosition(), {0, 1, 0}));
    EXPECT_FALSE(part(second, "Glow").activeSelf());
    const Transform& spark = part(second, "Lid/Spark").transform();
    EXPECT_TRUE(near(spark.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(near(spark.localScale(), glm::vec3(2.0f)));
    EXPECT_TRUE(sameRotation(spark.localRotation(), Transform::fromEuler({0, 45, 0})));

    world.frames(1);
    // Woken and started once; despawn and spawn are a disable and an enable.
    EXPECT_THAT(journal, ElementsAre("crate.Awake", "crate.OnEnable", "#1", "crate.Start", "crate.OnDisable",
                                     "crate.OnEnable", "#2"));
}

// The pose must be in place before the copy is activated, or OnEnable would see a stale one. The
// witness survives reuse with its list, so the first entry belongs to the new copy and the second
// to the reused one.
TEST_F(Pool, CopiesAreAtTheirSpawnPoseWhenTheyAreEnabled) {
    GameObject* made = pool.spawn(crate, {1, 2, 3}, {1, 0, 0, 0});
    pool.despawn(made);
    GameObject* reused = pool.spawn(crate, {4, 5, 6}, {1, 0, 0, 0});
    ASSERT_EQ(reused, made);
    const auto& seen = made->getComponent<PoseWitness>()->enabledAt;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(near(seen[0], {1, 2, 3})) << "a new copy";
    EXPECT_TRUE(near(seen[1], {4, 5, 6})) << "a reused copy";
}

TEST_F(Pool, ReusedCopyGoesUnderTheParentItIsSpawnedWith) {
    GameObject* holder = world.engine.createObject("Holder");
    // Placed far from the origin to tell the two spaces apart: a pose taken as local would put the
    // copy at 101, not at 1.
    holder->transform().setPosition({100, 0, 0});
    GameObject* copy = pool.spawn(crate, {1, 0, 0}, {1, 0, 0, 0}, &holder->transform());
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    EXPECT_TRUE(near(copy->transform().position(), {1, 0, 0})) << "the pose is in world space";
    pool.despawn(copy);

    GameObject* again = pool.spawn(crate, {2, 0, 0}, {1, 0, 0, 0});
    ASSERT_EQ(again, copy);
    EXPECT_EQ(again->transform().parent(), nullptr) << "spawned without a parent it is a root";
    EXPECT_TRUE(near(again->transform().position(), {2, 0, 0}));
    EXPECT_EQ(holder->transform().childCount(), 0u);
}

TEST_F(Pool, PrewarmedCopiesAreUsedBeforeNewOnesAreBuilt) {
    pool.prewarm(crate, 3);
    EXPECT_EQ(pool.idleCount(crate), 3);
    EXPECT_EQ(pool.createdCount(), 3);
    // Read after the prewarm, so the next three spawns must leave it unchanged. The fourth finds
    // no idle copy and adds four objects: root, Lid, Spark and Glow.
    const uint64_t objectsBefore = world.engine.objectsCreated();
    std::vector<GameObject*> spawned;
    for (int i = 0; i < 3; ++i) spawned.push_back(pool.spawn(crate, {}, {1, 0, 0, 0}));
    EXPECT_EQ(world.engine.objectsCreated(), objectsBefore);
    for (GameObject* o : spawned) EXPECT_TRUE(o->activeInHierarchy());
    pool.spawn(crate, {}, {1, 0, 0, 0});
    EXPECT_EQ(pool.createdCount(), 4);
    EXPECT_EQ(world.engine.objectsCreated(), objectsBefore + 4) << "one copy of four objects";
}

TEST_F(Pool, DespawnIgnoresStrangersPartsAndRepeats) {
    GameObject* copy = pool.spawn(crate, {}, {1, 0, 0, 0});
    GameObject* loose = world.engine.createObject("Loose");
    pool.despawn(loose);
    // A part of a copy is not a copy. Only the root that spawn returned can be handed back.
    pool.despawn(&part(copy, "Lid"));
    pool.despawn(nullptr);
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_TRUE(part(copy, "Lid").activeSelf());
    EXPECT_EQ(pool.idleCount(crate), 0);
    pool.despawn(copy);
    // A repeat must not list the copy twice, or two later spawns would both receive the same
    // object.
    pool.despawn(copy);
    EXPECT_EQ(pool.idleCount(crate), 1);
    EXPECT_EQ(pool.spawn(crate, {}, {1, 0, 0, 0}), copy);
    EXPECT_NE(pool.spawn(crate, {}, {1, 0, 0, 0}), copy) << "a copy is handed out once";
}

TEST_F(Pool, DestroyedIdleCopyIsNotHandedOut) {
    GameObject* copy = pool.spawn(crate, {}, {1, 0, 0, 0});
    // The Ref turns false when its object is destroyed, whereas the raw pointer would give no sign
    // of it.
    Ref<GameObject> ref = copy;
    pool.despawn(copy);
    world.engine.destroy(copy);
    world.frames(1);
    ASSERT_FALSE(ref);
    EXPECT_EQ(pool.idleCount(crate), 0);
    GameObject* fresh = pool.spawn(crate, {}, {1, 0, 0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
    // The created count covers all copies ever built, so the destroyed one is still in it. The
    // pointers are not compared, since a new object may be given the old address.
    EXPECT_EQ(pool.createdCount(), 2);
}

TEST_F(Pool, SceneLoadForgetsItsCopies) {
    pool.prewarm(crate, 2);
    world.engine.registerScene("Next", [](Scene&) {});
    world.engine.loadScene("Next");
    // loadScene takes effect at the end of a frame, so one has to run before the idle copies of
    // the old scene are gone. Templates outlive the load, as the spawn below shows.
    world.frames(1);
    EXPECT_EQ(pool.idleCount(crate), 0);
    GameObject* fresh = pool.spawn(crate, {}, {1, 0, 0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->scene(), world.engine.activeScene());
}

// An unknown name is not fatal: spawn returns null, prewarm builds nothing, both counts stay at
// zero, and the log names the template.
TEST_F(Pool, UnknownTemplateGivesNothingAndSaysSo) {
    EXPECT_EQ(pool.spawn("Nope", {}, {1, 0, 0, 0}), nullptr);
    pool.prewarm("Nope", 2);
    EXPECT_EQ(pool.idleCount("Nope"), 0);
    EXPECT_EQ(pool.createdCount(), 0);
    EXPECT_TRUE(world.logs.contains("'Nope'"));
}

}  // namespace
}  // namespace kv::test
