/*
 * Runs the engine without a window or sound and steps it by hand, so tests decide how much game
 * time passes. The constructor installs the services and keeps plain pointers to the ones tests
 * use; makeRunnerObject() puts a character together in a given scene, and makeRunner() calls it
 * inside a build on the active scene.
 */
#include "runner/support/run_world.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "runner/PlayerMovement.h"
#include "runner/RunnerAnimation.h"

// The fixed seed makes the engine's random choices the same on each run of a test.
RunWorld::RunWorld() : engine(kv::EngineConfig{.headless = true, .seed = 7}) {
    kv::log::setConsoleEnabled(false);
    input = &kv::InputSystem::install(engine);
    input->setScreenSize(1280, 720);
    // The engine takes ownership of the physics world here and the service list only borrows it,
    // so `physics` is valid as long as the engine is.
    physics = &engine.addSystem(std::make_unique<kv::PhysicsWorld>());
    engine.services().provideBorrowed(physics);
    kv::installAnimators(engine);
    kv::installAudio(engine, true);
    prefs = &kv::installPrefs(engine, kv::PrefsStore::inMemory());
}

RunWorld::~RunWorld() = default;

// Each frame is told that 1/60 second went by, whatever the real time, so seconds(0.25) is 15
// frames on any machine.
void RunWorld::frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
}

kv::GameObject& RunWorld::makeFloor(float length) {
    // Laid as the street is, in 96-unit boxes: one very long box makes the mover's sweeps imprecise.
    kv::GameObject* floor = engine.createObject("Floor");
    // The floor begins 50 units behind the origin, so a runner placed there has ground on both
    // sides. Whole boxes are laid, so it can reach past `length` - 50.
    for (float z = -50.0f; z < length - 50.0f; z += 96.0f) {
        kv::GameObject* tile = engine.createObject("Floor tile", floor);
        auto* box = tile->addComponent<kv::BoxCollider>();
        box->size = {20.0f, 1.0f, 96.0f};
        box->center = {0.0f, -0.5f, z + 48.0f};
    }
    return *floor;
}

kv::GameObject* makeRunnerObject(kv::Scene& scene, const char* name) {
    kv::GameObject* runner = scene.createObject(name);
    runner->setTag("Player");
    auto* mover = runner->addComponent<kv::CharacterController>();
    mover->height = 1.8f;
    mover->radius = 0.4f;
    // The centre is half the height, which puts the foot of the capsule at the object's own
    // origin: an object at y = 0 stands on the floor.
    mover->center = {0.0f, 0.9f, 0.0f};
    runner->addComponent<kv::Animator>()->setController(runner_animation::controller());
    runner->addComponent<kv::AudioSource>()->playOnAwake = false;
    auto* movement = runner->addComponent<PlayerMovement>();
    movement->Dummy = scene.createObject("Dummy", runner);
    return runner;
}

// Without the floor there is nothing to stand on, which suits tests that do not look at the
// runner's height.
PlayerMovement& RunWorld::makeRunner(bool withFloor) {
    if (withFloor) makeFloor();
    engine.beginBuild();
    kv::GameObject* runner = makeRunnerObject(*engine.activeScene(), "Jan");
    engine.endBuild();
    return *runner->getComponent<PlayerMovement>();
}
