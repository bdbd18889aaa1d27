// One physics step of a busy run: 300 trigger volumes, 30 moving kinematic bodies and the
// character mover running through them; and a run that recycles pooled tiles. Each reports
// its heap allocations per step, Bullet's own included.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_heap.h"
#include "platform/physics/physics.h"

namespace {

class Counter final : public kv::Component {
  public:
    int contacts = 0;
    void OnTriggerEnter(kv::Collider&) override { ++contacts; }
    void OnTriggerStay(kv::Collider&) override { ++contacts; }
    void OnTriggerExit(kv::Collider&) override { ++contacts; }
};

constexpr float kStep = 0.02f;
constexpr float kStreet = 150.0f;

struct RunScene {
    kv::Engine engine;
    kv::PhysicsWorld& world = kv::PhysicsWorld::install(engine);
    std::vector<kv::Rigidbody*> vehicles;
    kv::CharacterController* runner = nullptr;
    Counter* heard = nullptr;
    float clock = 0.0f;

    RunScene() {
        kv::GameObject* ground = engine.createObject("ground");
        ground->transform().setPosition({0, -0.5f, kStreet * 0.5f});
        ground->addComponent<kv::BoxCollider>()->size = {10, 1, kStreet + 20};
        // Coins in three lanes, every half unit: the runner's lane is full of them.
        for (int i = 0; i < 300; ++i) {
            kv::GameObject* coin = engine.createObject("coin");
            coin->transform().setPosition({float(i % 3 - 1) * 2.5f, 0.8f, float(i / 3) * 1.5f});
            auto* c = coin->addComponent<kv::BoxCollider>();
            c->size = {0.6f, 0.6f, 0.2f};
            c->isTrigger = true;
        }
        // Vehicles driving at the runner, each a kinematic body with a trigger volume.
        for (int i = 0; i < 30; ++i) {
            kv::GameObject* v = engine.createObject("vehicle");
            v->transform().setPosition({float(i % 3 - 1) * 2.5f, 1.0f, float(i) * 5.0f});
            auto* c = v->addComponent<kv::BoxCollider>();
            c->size = {1.6f, 2.0f, 3.0f};
            c->isTrigger = true;
            auto* rb = v->addComponent<kv::Rigidbody>();
            rb->setIsKinematic(true);
            v->addComponent<Counter>();
            vehicles.push_back(rb);
        }
        kv::GameObject* r = engine.createObject("runner");
        r->transform().setPosition({0, 0.1f, 0});
        runner = r->addComponent<kv::CharacterController>();
        runner->center = {0, 1, 0};
        runner->detectCollisions = false;
        heard = r->addComponent<Counter>();
        world.syncTransforms();
    }

    // What the game's physics tick does for these objects, then the world's own step.
    void fixedStep() {
        clock += kStep;
        for (size_t i = 0; i < vehicles.size(); ++i) {
            float z = float(i) * 5.0f - clock * 10.0f;
            while (z < 0.0f) z += kStreet;
            vehicles[i]->movePosition({float(i % 3 - 1) * 2.5f, 1.0f, z});
        }
        kv::Transform& t = runner->transform();
        if (t.position().z > kStreet) t.setPosition({0, 0.1f, 0});
        runner->Move({0, 0, 12.0f * kStep});
        if (!runner->isGrounded()) runner->Move({0, -12.0f * kStep, 0});
        world.simulate(kStep);
    }
};

// Pooled tiles ahead of the runner, each a ground box, a wall, coins and a kinematic vehicle
// with a trigger volume; the tile left behind is deactivated, carried to the front and
// reactivated, so its colliders leave the world and come back.
struct PooledRunScene {
    static constexpr int kTiles = 6;
    static constexpr float kTile = 24.0f;
    kv::Engine engine;
    kv::PhysicsWorld& world = kv::PhysicsWorld::install(engine);
    std::vector<kv::GameObject*> tiles;
    std::vector<kv::Rigidbody*> vehicles;
    kv::CharacterController* runner = nullptr;
    Counter* heard = nullptr;
    int next = 0;

    PooledRunScene() {
        for (int i = 0; i < kTiles; ++i) {
            kv::GameObject* tile = engine.createObject("tile");
            tile->transform().setPosition({0, 0, float(i) * kTile});
            kv::GameObject* ground = engine.createObject("ground", tile);
            ground->transform().setLocalPosition({0, -0.5f, kTile * 0.5f});
            ground->addComponent<kv::BoxCollider>()->size = {9, 1, kTile};
            kv::GameObject* wall = engine.createObject("wall", tile);
            wall->transform().setLocalPosition({5, 1, kTile * 0.5f});
            wall->addComponent<kv::BoxCollider>()->size = {1, 2, kTile};
            for (int c = 0; c < 8; ++c) {
                kv::GameObject* coin = engine.createObject("coin", tile);
                coin->transform().setLocalPosition({0, 1, 2.0f + 2.5f * float(c)});
                auto* sphere = coin->addComponent<kv::SphereCollider>();
                sphere->isTrigger = true;
            }
            kv::GameObject* v = engine.createObject("vehicle", tile);
            v->transform().setLocalPosition({2.5f, 1, kTile * 0.5f});
            auto* c = v->addComponent<kv::BoxCollider>();
            c->size = {1.6f, 2.0f, 3.0f};
            c->isTrigger = true;
            auto* rb = v->addComponent<kv::Rigidbody>();
            rb->setIsKinematic(true);
            vehicles.push_back(rb);
            tiles.push_back(tile);
        }
        kv::GameObject* r = engine.createObject("runner");
        r->transform().setPosition({0, 0.1f, 1});
        runner = r->addComponent<kv::CharacterController>();
        runner->height = 1.8f;
        runner->radius = 0.4f;
        runner->center = {0, 0.9f, 0};
        heard = r->addComponent<Counter>();
        engine.runFrame(kStep);  // the components start, as they would in the game's first frame
    }

    void fixedStep() {
        for (kv::Rigidbody* v : vehicles)
            v->movePosition(v->transform().position() + glm::vec3(0, 0, -6.0f * kStep));
        runner->Move({0, 0, 9.0f * kStep});
        if (!runner->isGrounded()) runner->Move({0, -9.0f * kStep, 0});
        kv::GameObject* last = tiles[static_cast<size_t>(next)];
        if (runner->transform().position().z > last->transform().position().z + kTile + 2.0f) {
            last->setActive(false);
            last->transform().setPosition(last->transform().position() + glm::vec3(0, 0, kTiles * kTile));
            for (kv::Transform* part : last->transform().children())
                if (part->gameObject().name() == "vehicle") part->setLocalPosition({2.5f, 1, kTile * 0.5f});
            last->setActive(true);
            next = (next + 1) % kTiles;
        }
        world.simulate(kStep);
    }
};

// Steps a warmed scene and reports operator new calls, Bullet's block requests and how many
// of those needed new memory from the C heap, each per step.
template <typename Scene>
void runSteps(benchmark::State& state, Scene& scene, int warmSteps) {
    for (int i = 0; i < warmSteps; ++i) scene.fixedStep();  // every pair seen, every buffer grown
    uint64_t allocations = 0, bulletRequests = 0, bulletHeap = 0;
    for (auto _ : state) {
        const uint64_t before = kv::heapAllocations();
        const kv::bullet_heap::Stats bulletBefore = kv::bullet_heap::stats();
        scene.fixedStep();
        const kv::bullet_heap::Stats bulletAfter = kv::bullet_heap::stats();
        allocations += kv::heapAllocations() - before;
        bulletRequests += bulletAfter.requests - bulletBefore.requests;
        bulletHeap += bulletAfter.fromSystem - bulletBefore.fromSystem;
    }
    const double steps = double(state.iterations());
    state.counters["allocs_per_step"] = benchmark::Counter(double(allocations) / steps);
    state.counters["bullet_allocs_per_step"] = benchmark::Counter(double(bulletRequests) / steps);
    state.counters["bullet_heap_per_step"] = benchmark::Counter(double(bulletHeap) / steps);
    state.counters["runner_contacts"] = scene.heard->contacts;
    state.counters["pairs"] = scene.world.contactPairCount();
}

void BM_PhysicsStep(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    RunScene scene;
    runSteps(state, scene, 500);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepPooledTiles(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    PooledRunScene scene;
    runSteps(state, scene, 2 * PooledRunScene::kTiles * 150);  // two laps of the pool
}
BENCHMARK(BM_PhysicsStepPooledTiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
