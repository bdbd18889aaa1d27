// A headless engine with the services the run uses (input, physics, animators, null audio, an
// in-memory store), and helpers to build a runner and to step frames.
#pragma once

#include <memory>

#include "platform/core/engine.h"

class PlayerMovement;
namespace kv {
class InputSystem;
class PrefsStore;
class PhysicsWorld;
class Scene;
}  // namespace kv

// A character as the run scene builds one: tagged "Player", a character controller, an animator
// with the runner's graph, a silent audio source, and the runner controller with its Dummy.
kv::GameObject* makeRunnerObject(kv::Scene& scene, const char* name);

struct RunWorld {
    RunWorld();
    ~RunWorld();

    kv::Engine engine;
    kv::InputSystem* input = nullptr;
    kv::PrefsStore* prefs = nullptr;
    kv::PhysicsWorld* physics = nullptr;

    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // A runner standing on a long floor at the origin, as the run scene builds it.
    PlayerMovement& makeRunner(bool withFloor = true);
    // A static floor box whose top is at y = 0.
    kv::GameObject& makeFloor(float length = 4000.0f);
};
