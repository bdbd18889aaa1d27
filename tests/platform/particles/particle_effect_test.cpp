// Particle effects: how many particles live at each moment of bursts, timed and looping emission,
// where they go, and that the running simulation neither allocates nor outgrows its capacity.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_effect_system.h"

namespace kv {
namespace {

// A sixteenth of a second is exact in binary, so adding up frames brings no rounding error. Half a
// second is exactly 8 frames and a quarter exactly 4, which lets the tests name the very frame in
// which a particle dies.
constexpr double kFrame = 1.0 / 16.0;

// An engine with the particle system installed and one object carrying an effect. The members are
// initialised in the order declared, and each needs the one before it, so engine must stay first.
// Tests that set no burst count rely on the default burst of 10.
struct ParticleWorld {
    Engine engine;
    ParticleEffectSystem& particles;
    GameObject* object;
    ParticleEffect* effect;

    ParticleWorld()
        : particles(installParticles(engine)),
          object(engine.createObject("hitPrticles")),
          effect(object->addComponent<ParticleEffect>()) {}
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
};

// Settings for one effect and the counts expected from it. The frames in countAtFrame must ascend,
// because the test only ever runs forward from one to the next.
struct CountCase {
    const char* name;
    bool looping;
    int burst;
    float rate;
    float duration;
    float lifetime;
    int capacity;
    std::vector<std::pair<int, int>> countAtFrame;  // (frames since play, live particles)
    bool playingAtEnd;
};

// Lets gtest print a failing case by name.
std::ostream& operator<<(std::ostream& os, const CountCase& c) {
    return os << c.name;
}

class ParticleCounts : public ::testing::TestWithParam<CountCase> {};

// Plays the effect once and stops at each listed frame to count. The entries at frame 0 are
// checked before any frame has run, so the burst must appear within play() itself.
TEST_P(ParticleCounts, FollowEmissionAndLifetime) {
    const CountCase& c = GetParam();
    ParticleWorld w;
    w.effect->looping = c.looping;
    w.effect->burstCount = c.burst;
    w.effect->rate = c.rate;
    w.effect->duration = c.duration;
    w.effect->lifetime = c.lifetime;
    w.effect->capacity = c.capacity;
    w.effect->play();
    int frame = 0;
    for (const auto& [at, count] : c.countAtFrame) {
        // Runs only the frames still missing: for Burst, with entries at 0, 7 and 8, that is 0,
        // then 7, then 1.
        w.frames(at - frame);
        frame = at;
        EXPECT_EQ(w.effect->particleCount(), count) << "at frame " << at;
        EXPECT_EQ(static_cast<int>(w.effect->particles().size()), count);
    }
    EXPECT_EQ(w.effect->isPlaying(), c.playingAtEnd);
}

// In TimedEmission the last particle appears at frame 16 and lives 4 frames, so one is left at 19
// and none at 20. Looping is checked at frame 100, well past its one-second duration.
// LoopingAtCapacity asks for 10 particles a frame with room for 8, so it is full after one frame
// and must still be full at frame 50, after the first ones have died.
INSTANTIATE_TEST_SUITE_P(
    Emitters, ParticleCounts,
    ::testing::Values(
        // A burst of 10 living half a second: all there for 7 frames, gone at the 8th.
        CountCase{"Burst", false, 10, 0.0f, 1.0f, 0.5f, 64, {{0, 10}, {7, 10}, {8, 0}}, false},
        CountCase{"BurstClippedToCapacity", false, 10, 0.0f, 1.0f, 0.5f, 4, {{0, 4}, {8, 0}}, false},
        // 16 per second for one second: one per frame, each living 4 frames; emission ends at 1 s.
        CountCase{"TimedEmission",
                  false,
                  0,
                  16.0f,
                  1.0f,
                  0.25f,
                  64,
                  {{1, 1}, {3, 3}, {4, 4}, {16, 4}, {19, 1}, {20, 0}},
                  false},
        CountCase{"Looping", true, 0, 16.0f, 1.0f, 0.25f, 64, {{4, 4}, {100, 4}}, true},
        CountCase{"LoopingAtCapacity", true, 0, 160.0f, 1.0f, 1.0f, 8, {{1, 8}, {50, 8}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleEffect, StopEndsEmissionAndClearRemovesTheRest) {
    ParticleWorld w;
    w.effect->looping = true;
    w.effect->rate = 16.0f;
    w.effect->lifetime = 1.0f;
    // Switches off the default burst, so 8 frames at one particle each give exactly 8.
    w.effect->burstCount = 0;
    w.effect->play();
    w.frames(8);
    ASSERT_EQ(w.effect->particleCount(), 8);
    w.effect->stop();
    EXPECT_FALSE(w.effect->isEmitting());
    // The oldest particle is now at most 12 frames old and lives 16, so none may be gone yet.
    w.frames(4);
    EXPECT_EQ(w.effect->particleCount(), 8) << "the living ones finish their lives";
    EXPECT_TRUE(w.effect->isPlaying());
    w.effect->stop(true);
    EXPECT_EQ(w.effect->particleCount(), 0);
    EXPECT_FALSE(w.effect->isPlaying());
}

// Twenty frames are 1.25 s of real time, well past the half-second life. On scaled time no time
// passes and the burst of 10 stays; on real time it is gone.
TEST(ParticleEffect, TimeScaleZeroHoldsParticlesUnlessTheEffectRunsOnRealTime) {
    for (bool unscaled : {false, true}) {
        ParticleWorld w;
        w.effect->unscaledTime = unscaled;
        w.effect->lifetime = 0.5f;
        w.effect->play();
        w.engine.time().setTimeScale(0.0f);
        w.frames(20);
        EXPECT_EQ(w.effect->particleCount(), unscaled ? 0 : 10);
    }
}

TEST(ParticleEffect, ParticlesStartAtTheEffectAndMoveOutAlongItsAxis) {
    ParticleWorld w;
    w.object->transform().setPosition({3, 7.5f, -2});
    w.object->transform().setEulerAngles({0, 90, 0});  // local +Z is world +X
    w.effect->direction = {0, 0, 1};
    // No spread means no random direction, so every particle takes the same path: 4 units a second
    // for half a second moves x from 3 to 5.
    w.effect->spreadDegrees = 0.0f;
    w.effect->speed = 4.0f;
    w.effect->burstCount = 3;
    w.effect->startColor = {1, 0, 0, 1};
    w.effect->endColor = {1, 0, 0, 0};
    w.effect->startSize = 1.0f;
    w.effect->endSize = 0.0f;
    w.effect->play();
    for (const Particle& p : w.effect->particles()) EXPECT_EQ(p.position, glm::vec3(3, 7.5f, -2));
    w.frames(8);  // half of the one-second life
    for (const Particle& p : w.effect->particles()) {
        EXPECT_NEAR(p.position.x, 5.0f, 1e-4f);
        EXPECT_NEAR(p.position.z, -2.0f, 1e-4f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
        EXPECT_NEAR(p.size, 0.5f, 1e-5f);
    }
}

// First a single particle with no speed of its own: a pull of 8 for half a second gives a velocity
// of -4. Then the same effect without gravity, to test the cone.
TEST(ParticleEffect, GravityPullsDownAndWideSpreadStaysInsideTheCone) {
    ParticleWorld w;
    w.effect->speed = 0.0f;
    w.effect->gravity = 8.0f;
    w.effect->burstCount = 1;
    w.effect->play();
    w.frames(8);
    ASSERT_EQ(w.effect->particleCount(), 1);
    EXPECT_FLOAT_EQ(w.effect->particles()[0].velocity.y, -4.0f);
    EXPECT_LT(w.effect->particles()[0].position.y, 0.0f);

    w.effect->gravity = 0.0f;
    w.effect->speed = 1.0f;
    w.effect->spreadDegrees = 60.0f;
    w.effect->capacity = 200;
    // Clears the falling particle, so that all 200 new ones fit the capacity and none keeps its
    // downward velocity.
    w.effect->stop(true);
    w.effect->emit(200);
    for (const Particle& p : w.effect->particles())
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 1, 0)), 0.5f - 1e-4f);
}

// Full spread and a start radius make both direction and starting point random. Each call builds
// its own world, so only the seed can make the two runs match, and they are compared exactly.
TEST(ParticleEffect, SameSeedGivesTheSameParticles) {
    auto positions = [] {
        ParticleWorld w;
        w.effect->seed = 42;
        w.effect->spreadDegrees = 180.0f;
        w.effect->shapeRadius = 1.0f;
        w.effect->play();
        w.frames(3);
        std::vector<glm::vec3> out;
        for (const Particle& p : w.effect->particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(positions(), positions());
}

TEST(ParticleEffect, HidingClearsAndShowingPlaysOnAwakeEffects) {
    ParticleWorld w;
    GameObject* smoke = w.engine.createObject("smoke");
    // Hidden before the effect is added, so playOnAwake has no active object to start on until
    // setActive(true).
    smoke->setActive(false);
    auto* effect = smoke->addComponent<ParticleEffect>();
    effect->playOnAwake = true;
    effect->looping = true;
    effect->rate = 16.0f;
    w.frames(2);
    EXPECT_FALSE(effect->isPlaying());
    smoke->setActive(true);
    w.frames(4);
    EXPECT_EQ(effect->particleCount(), 14);  // the burst of 10 and one per frame
    EXPECT_EQ(w.particles.effects().size(), 2u);
    smoke->setActive(false);
    // No frame runs in between: hiding must clear the particles and drop the effect from the
    // system's list at once. For the destroyed object below, a frame is run first.
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_EQ(w.particles.effects().size(), 1u);
    w.engine.destroy(w.object);
    w.frames(1);
    EXPECT_TRUE(w.particles.effects().empty());
}

// At 100 a second and 0.2 s of life, about 20 particles live in each effect, below its capacity of
// 32.
TEST(ParticleEffect, RunningEffectsAllocateNothingPerFrame) {
    ParticleWorld w;
    for (int i = 0; i < 20; ++i) {
        auto* e = w.engine.createObject("fx")->addComponent<ParticleEffect>();
        e->looping = true;
        e->rate = 100.0f;
        e->capacity = 32;
        e->lifetime = 0.2f;
        e->play();
    }
    // Four frames are 0.25 s, longer than a life, so particles are already dying and being
    // replaced when counting starts.
    w.frames(4);
    const uint64_t before = heapAllocations();
    w.frames(60);
    EXPECT_EQ(heapAllocations() - before, 0u);
}

}  // namespace
}  // namespace kv
