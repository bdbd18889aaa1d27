// The pickups' sound link set to the run's real game sounds: a hit plays through it, and once
// the sound board is gone the link reads empty instead of dangling.
#include <gtest/gtest.h>

#include "pickups/PlayerCollider.h"
#include "pickups/support/pickup_world.h"
#include "platform/audio/audio_source.h"
#include "runflow/Gamesounds.h"

namespace {

// Puts a trigger box of `tag` over the standing runner's body and lets the contact happen.
kv::GameObject& touch(PickupWorld& w, const char* tag) {
    kv::GameObject& b = w.box(tag, w.runnerAt());
    w.frames(2);
    return b;
}

TEST(PickupSounds, HandleDrivesTheRealGameSoundsAndComesLooseWithThem) {
    PickupWorld w;
    w.engine.beginBuild();
    kv::GameObject* board = w.engine.createObject("Real sounds");
    auto* source = board->addComponent<kv::AudioSource>();
    source->playOnAwake = false;
    auto* game = board->addComponent<Gamesounds>();
    w.engine.endBuild();
    w.frames(1);
    w.collider->gamesound = game;
    ASSERT_TRUE(w.collider->gamesound);
    touch(w, "obstacle");
    // The hit's one-shot leaves the source higher and quieter for the rest of the scene.
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    w.engine.destroy(board);
    w.frames(1);
    EXPECT_FALSE(w.collider->gamesound) << "a link to a destroyed component reads as empty";
    touch(w, "obstacle");  // and the hit goes on without its sound
}

}  // namespace
