// The fixed step allocates nothing once warm, counted at malloc itself (the counting allocator
// replaces the C library's entry points too) so Bullet's own allocations show, for a run that
// recycles pooled tiles with colliders, coins and vehicles.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/alloc_counter.h"
#include "platform/physics/support/physics_fixture.h"

// A sanitizer owns the C heap of its builds (its own malloc, shadow memory, leak records): the
// counter sees operator new only there, and the test is skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_SANITIZER_OWNS_THE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KV_SANITIZER_OWNS_THE_HEAP 1
#endif
#endif

namespace kv::test {
namespace {

constexpr float kStep = 0.02f;
constexpr float kTileLength = 24.0f;
constexpr int kTiles = 6;

class Heard : public Component {
  public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// A street of pooled tiles ahead of a runner: each tile a ground box, a wall, coins and a
// kinematic vehicle with a trigger volume. The tile the runner has left is deactivated,
// carried to the front and reactivated, as the tile pool does.
class PooledRun : public PhysicsFixture {
  protected:
    std::vector<GameObject*> tiles;
    std::vector<Rigidbody*> vehicles;
    GameObject* runner = nullptr;
    CharacterController* cc = nullptr;
    Heard* heard = nullptr;
    int next = 0;  // index of the tile that goes to the front next
    float clock = 0.0f;

    void SetUp() override {
        for (int i = 0; i < kTiles; ++i) {
            GameObject* tile = object("tile", {0, 0, float(i) * kTileLength});
            GameObject* ground = engine.createObject("ground", tile);
            ground->transform().setLocalPosition({0, -0.5f, kTileLength * 0.5f});
            box(ground, {9, 1, kTileLength});
            GameObject* wall = engine.createObject("wall", tile);
            wall->transform().setLocalPosition({5, 1, kTileLength * 0.5f});
            box(wall, {1, 2, kTileLength});
            for (int c = 0; c < 8; ++c) {
                GameObject* coin = engine.createObject("coin", tile);
                coin->transform().setLocalPosition({0, 1, 2.0f + 2.5f * float(c)});
                sphere(coin, 0.5f, true);
            }
            GameObject* vehicle = engine.createObject("vehicle", tile);
            vehicle->transform().setLocalPosition({2.5f, 1, kTileLength * 0.5f});
            box(vehicle, {1.6f, 2, 3}, true);
            vehicles.push_back(body(vehicle, true));
            tiles.push_back(tile);
        }
        runner = object("runner", {0, 0.1f, 1});
        cc = runner->addComponent<CharacterController>();
        cc->height = 1.8f;
        cc->radius = 0.4f;
        cc->center = {0, 0.9f, 0};
        heard = runner->addComponent<Heard>();
        step();
    }

    // One fixed step of the run: vehicles drive, the runner moves, tiles recycle, the world steps.
    void tick() {
        clock += kStep;
        for (size_t i = 0; i < vehicles.size(); ++i) {
            const glm::vec3 at = vehicles[i]->transform().position();
            vehicles[i]->movePosition(at + glm::vec3(0, 0, -6.0f * kStep));
        }
        cc->Move({0, 0, 9.0f * kStep});
        if (!cc->isGrounded()) cc->Move({0, -9.0f * kStep, 0});
        GameObject* last = tiles[static_cast<size_t>(next)];
        if (runner->transform().position().z > last->transform().position().z + kTileLength + 2.0f) {
            last->setActive(false);
            last->transform().setPosition(last->transform().position() +
                                          glm::vec3(0, 0, kTiles * kTileLength));
            for (Transform* part : last->transform().children())
                if (part->gameObject().name() == "vehicle")
                    part->setLocalPosition({2.5f, 1, kTileLength * 0.5f});
            last->setActive(true);
            next = (next + 1) % kTiles;
        }
        world.simulate(kStep);
    }
};

TEST_F(PooledRun, RecyclingTilesAllocatesNothingOnceWarm) {
#ifdef KV_SANITIZER_OWNS_THE_HEAP
    GTEST_SKIP() << "malloc is the sanitizer's in this build";
#endif
    // Two laps of the pool grow every buffer and pool to the run's size.
    for (int i = 0; i < 2 * kTiles * 150; ++i) tick();
    const int heardBefore = heard->enters;
    const float zBefore = runner->transform().position().z;
    const uint64_t before = heapAllocations();
    for (int i = 0; i < 3000; ++i) tick();
    EXPECT_EQ(heapAllocations() - before, 0u);
    // The run really went on: the runner kept its pace over recycled ground and met coins.
    EXPECT_NEAR(runner->transform().position().z - zBefore, 3000 * 9.0f * kStep, 0.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_GT(heard->enters - heardBefore, 150);
}

}  // namespace
}  // namespace kv::test
