// The peer benchmark's scenes on our engine layer; bench/peer/godot/main.gd builds the same ones.
#pragma once

#include <string>

namespace kv {
class Engine;
}

namespace peer {

// Frames and fixed steps both last this long (60 a second), so every frame holds exactly one
// fixed step; a float, as the fixed step is one.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kIdleObjects = 1000;
constexpr int kTriggerVolumes = 300;
constexpr int kKinematicBodies = 30;
constexpr float kStreet = 150.0f;
constexpr float kRunnerSpeed = 12.0f;
constexpr float kVehicleSpeed = 10.0f;

// Registers "Idle" (idle scripted objects), "Physics" (triggers, kinematic bodies, a mover) and
// "Empty" on the engine, which must have a physics world installed.
void registerScenes(kv::Engine& engine);

// A line of figures that should come out the same every run: what the scene's scripts counted.
std::string checksum(kv::Engine& engine, const std::string& scene);

}  // namespace peer
