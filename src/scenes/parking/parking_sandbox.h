// "ParkingSandbox": the lot of "Level 1" with its cars ready to be swiped, and nothing else of the
// mode (no screens, no progress), for trying the cars and their exit paths.
#pragma once

namespace kv {
class GameObject;
class Scene;
}  // namespace kv

namespace parking_scene {

inline constexpr char kSandboxScene[] = "ParkingSandbox";
inline constexpr int kSandboxLevel = 0;

void buildParkingSandbox(kv::Scene& scene);

// The camera, light and swipe reader both parking scenes share; returns the camera object.
kv::GameObject& buildParkingStage(kv::Scene& scene);

}  // namespace parking_scene
