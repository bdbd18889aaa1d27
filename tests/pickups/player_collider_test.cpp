// The runner body's contacts: hits and the shields that stop them, pickup tags, and what an unbound
// sound handle still does.
#include <gtest/gtest.h>

#include "pickups/BonusManager.h"
#include "pickups/PlayerCollider.h"
#include "pickups/support/pickup_world.h"
#include "platform/anim/animator.h"
#include "platform/prefs/prefs_store.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"

namespace {

// Puts a trigger box of `tag` over the standing runner's body and lets the contact happen.
kv::GameObject& touch(PickupWorld& w, const char* tag) {
    // The default box is 1.5 wide and deep and 2 high, standing at the runner's feet, so it
    // encloses the body capsule, which is 1.7 high. The position is read anew on each call, which
    // matters once a hit has moved the runner.
    kv::GameObject& b = w.box(tag, w.runnerAt());
    w.frames(2);
    return b;
}

class Hit : public ::testing::TestWithParam<const char*> {};

TEST_P(Hit, WithoutTheShieldFellsTheRunner) {
    PickupWorld w;
    const glm::vec3 before = w.runnerAt();
    touch(w, GetParam());
    EXPECT_EQ(w.sounds->hits, 1);
    EXPECT_FALSE(w.runner->isAlive);
    const glm::vec3 after = w.runnerAt();
    // The runner's speed is 0 in this world, so the 2 units backwards come from the hit alone.
    EXPECT_NEAR(after.z, before.z - 2.0f, 1e-4f);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    w.frames(3);
    EXPECT_TRUE(w.anim->isInState("Death"));
}

INSTANTIATE_TEST_SUITE_P(Contacts, Hit, ::testing::Values("obstacle", "Rikshaw"));

TEST(Contacts, EveryFurtherContactWhileDownHitsAgain) {
    PickupWorld w;
    const float z = w.runnerAt().z;
    touch(w, "obstacle");
    // After the first hit the body is 2 behind the first box, whose half depth of 0.75 plus the
    // capsule's 0.35 reaches just 1.1, so that box is out of contact. The second box is put at the
    // new place and adds exactly one hit and another 2 units.
    touch(w, "Rikshaw");
    EXPECT_EQ(w.sounds->hits, 2);
    EXPECT_NEAR(w.runnerAt().z, z - 4.0f, 1e-4f);
}

enum class ShieldFrom { Pickup, Landing, Revive };

class ShieldBlocks : public ::testing::TestWithParam<ShieldFrom> {};

TEST_P(ShieldBlocks, ObstacleContactDoesNothing) {
    PickupWorld w;
    switch (GetParam()) {
        case ShieldFrom::Pickup:
            w.manager->shieldcollected();
            break;
        case ShieldFrom::Landing:
            // Written before the pickup, so that the flight lasts 1 s and is over by the 1.1 s
            // waited below.
            w.prefs->setInt("rockettime", 1);
            w.manager->JetpackCollected();
            w.seconds(1.1);
            ASSERT_FALSE(w.manager->isjetpack);
            w.seconds(0.3);  // down again; the landing shield has 2 s
            break;
        case ShieldFrom::Revive:
            // The revive starts from a runner who is down, and the shield it gives must still be
            // up 5 s later.
            w.runner->isAlive = false;
            w.manager->reviveplayer();
            w.seconds(5.0);
            break;
    }
    // Fatal on failure, because without a shield the checks below would say nothing about
    // blocking. The position is taken after this point, since the ways of getting the shield may
    // move the runner.
    ASSERT_TRUE(w.manager->isshield);
    const glm::vec3 before = w.runnerAt();
    touch(w, "Rikshaw");
    EXPECT_EQ(w.sounds->hits, 0);
    EXPECT_TRUE(w.runner->isAlive);
    EXPECT_NEAR(w.runnerAt().z, before.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Contacts, ShieldBlocks,
                         ::testing::Values(ShieldFrom::Pickup, ShieldFrom::Landing, ShieldFrom::Revive));

TEST(Contacts, HitComesBackWhenTheShieldEnds) {
    PickupWorld w;
    // Shortens the shield to 2 s ahead of the pickup, so 2.5 s is enough to outlast it.
    w.prefs->setInt("shieldtime", 2);
    w.manager->shieldcollected();
    w.seconds(2.5);
    touch(w, "obstacle");
    EXPECT_FALSE(w.runner->isAlive);
}

struct TagCase {
    const char* tag;
    bool magnet, jetpack, shield;
};

class PickupTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(PickupTags, HideThePickupThenStartItsPowerUp) {
    const TagCase& c = GetParam();
    PickupWorld w;
    kv::GameObject& pickup = touch(w, c.tag);
    // A row with no power-up expects the object to stay visible: the pickup is hidden exactly when
    // its tag starts something.
    const bool any = c.magnet || c.jetpack || c.shield;
    EXPECT_EQ(pickup.activeSelf(), !any) << c.tag;
    EXPECT_EQ(w.manager->ismagnet, c.magnet) << c.tag;
    EXPECT_EQ(w.manager->isjetpack, c.jetpack) << c.tag;
    EXPECT_EQ(w.manager->isshield, c.shield) << c.tag;
    EXPECT_TRUE(w.runner->isAlive) << c.tag;
    EXPECT_EQ(w.sounds->coins + w.sounds->hits, 0) << c.tag;
    EXPECT_EQ(w.wallet(), 0) << c.tag;
}

// "obstaclepack" begins with "obstacle" and still must not hit the runner or hide, so tags have to
// match as a whole and not by their beginning.
INSTANTIATE_TEST_SUITE_P(Contacts, PickupTags,
                         ::testing::Values(TagCase{"magnet", true, false, false},
                                           TagCase{"jetpack", false, true, false},
                                           TagCase{"shield", false, false, true},
                                           TagCase{"Untagged", false, false, false},
                                           TagCase{"obstaclepack", false, false, false}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(Contacts, SecondMagnetPickupWhileOnStartsASecondCountdown) {
    PickupWorld w;
    touch(w, "magnet");
    w.seconds(5.0);
    touch(w, "magnet");
    // The second pickup puts the shared value back to 10. One countdown would still be running 6 s
    // later; two working on the same value use it up sooner.
    EXPECT_NEAR(w.manager->currCountdownValue, 10.0f, 1e-5f);
    w.seconds(6.0);
    EXPECT_FALSE(w.manager->ismagnet) << "two countdowns on one value end early";
}

TEST(Contacts, UnboundSoundsStillCountTheCoin) {
    PickupWorld w;
    // The world binds a sound board here, so it has to be taken away again. The wallet and the run
    // count must not depend on it.
    w.collider->gamesound = nullptr;
    w.coin("coin", w.runnerAt() + glm::vec3(0.0f, 0.9f, 0.0f));
    w.frames(3);
    EXPECT_EQ(w.wallet(), 1);
    EXPECT_EQ(w.score->coinscollected, 1);
}

}  // namespace
