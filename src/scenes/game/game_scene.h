// "Game": the run — both characters, camera, light, the street, the score board and the curved world.
#pragma once

namespace kv {
class Scene;
}

namespace game {

void buildGameScene(kv::Scene& scene);

// Layers that keep the runner's mover on the road and its body on the obstacles.
inline constexpr int kMoverLayer = 8;
inline constexpr int kGroundLayer = 9;
inline constexpr int kBodyLayer = 10;
inline constexpr int kVehicleLayer = 11;

}  // namespace game
