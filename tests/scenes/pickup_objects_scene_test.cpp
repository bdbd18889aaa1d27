// The contact pickups in their own scene: the walker meets each in turn, each starts its power-up
// on the walker's own manager and is used up.
#include "scenes/pickup_objects_scene.h"

#include <gtest/gtest.h>

#include "pickups/BonusManager.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "progress/scene_names.h"
#include "progress/tag_names.h"

namespace {

// Headless engine with physics, an in-memory store and a fixed seed, loaded with the pickup scene,
// so repeated runs take the same course.
struct PickupScene {
    PickupScene() {
        kv::log::setConsoleEnabled(false);
        engine.services().provideBorrowed(&engine.addSystem(std::make_unique<kv::PhysicsWorld>()));
        kv::installPrefs(engine, kv::PrefsStore::inMemory());
        engine.registerScene(scene_names::kPickupObjects, scenes::buildPickupObjects);
        engine.loadSceneNow(scene_names::kPickupObjects);
    }
    // Runs until the walker has gone `z` along its way.
    void walkTo(float z) {
        // Cutting the fraction and adding one frame carries the walker at least `z` further: at a
        // speed of 4, a `z` of 1 gives 15 + 1 = 16 frames.
        const int frames = static_cast<int>(z / scenes::kPickupWalkSpeed * 60.0f) + 1;
        for (int i = 0; i < frames; ++i) engine.runFrame(1.0 / 60.0);
    }
    // A pickup that cannot be found counts as used up, just like an inactive one.
    bool shown(const char* name) const {
        kv::GameObject* pickup = engine.find(name);
        return pickup && pickup->activeSelf();
    }
    kv::Engine engine{kv::EngineConfig{.headless = true, .seed = 1}};
};

TEST(PickupObjectsScene, EachPickupStartsItsPowerUpOnTheWalkersOwnManager) {
    PickupScene s;
    kv::GameObject* walker = s.engine.findWithTag(tag_names::kPlayer);
    ASSERT_NE(walker, nullptr);
    BonusManager* manager = walker->getComponent<BonusManager>();
    ASSERT_NE(manager, nullptr);
    struct Step {
        float z;
        const char* pickup;
        // A pointer to member lets the one loop read a different flag for each pickup.
        bool BonusManager::*flag;
    };
    const Step steps[] = {{scenes::kPickupSpots[0], "Magnet pickup", &BonusManager::ismagnet},
                          {scenes::kPickupSpots[1], "Jetpack pickup", &BonusManager::isjetpack},
                          {scenes::kPickupSpots[2], "Shield pickup", &BonusManager::isshield}};
    float walked = 0.0f;
    int started = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pickup);
        EXPECT_TRUE(s.shown(step.pickup)) << "still ahead";
        EXPECT_FALSE(manager->*step.flag);
        // walkTo() takes a distance, not a position, so the way already gone is subtracted. With
        // spots at 5 and 10 the legs would be 5.5 and 5.0, each ending half a unit past its
        // pickup.
        s.walkTo(step.z - walked + 0.5f);
        walked = step.z + 0.5f;
        EXPECT_FALSE(s.shown(step.pickup)) << "used up on contact";
        EXPECT_TRUE(manager->*step.flag) << "its power-up runs";
        // The total must rise by exactly one per pickup, so a second start from the same contact
        // would fail here.
        EXPECT_EQ(manager->powerUpsStarted(), ++started);
    }
}

}  // namespace
