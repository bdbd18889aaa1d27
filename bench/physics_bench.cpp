// One physics step of a busy run: 300 trigger volumes, 30 moving kinematic bodies and the
// character mover running through them, with its heap allocations per step.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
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

void BM_PhysicsStep(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    RunScene scene;
    for (int i = 0; i < 500; ++i) scene.fixedStep();  // warm: every pair seen, every buffer grown
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = kv::heapAllocations();
        scene.fixedStep();
        allocations += kv::heapAllocations() - before;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["runner_contacts"] = scene.heard->contacts;
    state.counters["pairs"] = scene.world.contactPairCount();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
