// The peer benchmark's scenes: what bench/peer/godot/main.gd builds, with the same counts,
// sizes, speeds and step, written as our game code would write them.
#include "scenes.h"

#include <cstdint>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace peer {
namespace {

// An idle scripted object: its per-frame callback does next to nothing.
class IdleScript final : public kv::Component {
  public:
    int64_t ticks = 0;
    void Update() override { ++ticks; }
};

class ContactCounter final : public kv::Component {
  public:
    int64_t enters = 0;
    int64_t exits = 0;
    void OnTriggerEnter(kv::Collider&) override { ++enters; }
    void OnTriggerExit(kv::Collider&) override { ++exits; }
};

// Moves the vehicles down the street and the runner along it, sliding over the ground, once
// per fixed step; the world steps right after.
class StreetDriver final : public kv::Component {
  public:
    std::vector<kv::Rigidbody*> vehicles;
    kv::CharacterController* runner = nullptr;
    int64_t steps = 0;

    void FixedUpdate() override {
        ++steps;
        const float step = time().deltaTime();
        const float travelled = float(steps) * step * kVehicleSpeed;
        for (size_t i = 0; i < vehicles.size(); ++i) {
            float z = float(i) * 5.0f - travelled;
            while (z < 0.0f) z += kStreet;
            vehicles[i]->movePosition({lane(i), 1.0f, z});
        }
        if (runner->transform().position().z > kStreet) runner->transform().setPosition({0, 0.1f, 0});
        runner->Move(glm::vec3(0, -kRunnerSpeed, kRunnerSpeed) * step);
    }

    static float lane(size_t i) { return float(int(i % 3) - 1) * 2.5f; }
};

void buildIdle(kv::Scene& scene) {
    for (int i = 0; i < kIdleObjects; ++i) scene.createObject("Idle")->addComponent<IdleScript>();
}

void buildPhysics(kv::Scene& scene) {
    kv::GameObject* ground = scene.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, kStreet * 0.5f});
    ground->addComponent<kv::BoxCollider>()->size = {10, 1, kStreet + 20};
    // Trigger volumes in three lanes, every 1.5 units: the runner's lane is full of them.
    for (int i = 0; i < kTriggerVolumes; ++i) {
        kv::GameObject* coin = scene.createObject("Coin");
        coin->transform().setPosition({StreetDriver::lane(size_t(i)), 0.8f, float(i / 3) * 1.5f});
        auto* box = coin->addComponent<kv::BoxCollider>();
        box->size = {0.6f, 0.6f, 0.2f};
        box->isTrigger = true;
        coin->addComponent<ContactCounter>();
    }
    auto* driver = scene.createObject("Driver")->addComponent<StreetDriver>();
    // Kinematic vehicles, each with a trigger volume, driving at the runner.
    for (int i = 0; i < kKinematicBodies; ++i) {
        kv::GameObject* vehicle = scene.createObject("Vehicle");
        vehicle->transform().setPosition({StreetDriver::lane(size_t(i)), 1.0f, float(i) * 5.0f});
        auto* box = vehicle->addComponent<kv::BoxCollider>();
        box->size = {1.6f, 2.0f, 3.0f};
        box->isTrigger = true;
        auto* body = vehicle->addComponent<kv::Rigidbody>();
        body->setIsKinematic(true);
        vehicle->addComponent<ContactCounter>();
        driver->vehicles.push_back(body);
    }
    kv::GameObject* runner = scene.createObject("Runner");
    runner->transform().setPosition({0, 0.1f, 0});
    driver->runner = runner->addComponent<kv::CharacterController>();
    driver->runner->height = 2.0f;
    driver->runner->radius = 0.5f;
    driver->runner->center = {0, 1, 0};
    driver->runner->detectCollisions = false;  // vehicles pass through it; their triggers still see it
    runner->addComponent<ContactCounter>();
}

}  // namespace

void registerScenes(kv::Engine& engine) {
    engine.registerScene("Idle", buildIdle);
    engine.registerScene("Physics", buildPhysics);
    engine.registerScene("Empty", [](kv::Scene&) {});
}

std::string checksum(kv::Engine& engine, const std::string& scene) {
    if (scene == "Idle") {
        int64_t ticks = 0;
        for (IdleScript* s : engine.findObjectsOfType<IdleScript>()) ticks += s->ticks;
        return fmt::format("ticks={}", ticks);
    }
    if (scene == "Physics") {
        int64_t enters = 0, exits = 0;
        for (ContactCounter* c : engine.findObjectsOfType<ContactCounter>()) {
            enters += c->enters;
            exits += c->exits;
        }
        auto* driver = engine.findObjectOfType<StreetDriver>();
        const glm::vec3 at = driver->runner->transform().position();
        return fmt::format("steps={} enters={} exits={} runner_y={:.3f} runner_z={:.3f} grounded={}",
                           driver->steps, enters, exits, at.y, at.z, driver->runner->isGrounded() ? 1 : 0);
    }
    return "";
}

}  // namespace peer
