// "PickupObjects": the power-up pickups that start their power-up on any contact, on the one kind
// of runner they work for, one carrying its own power-up manager, which walks through all three.
#pragma once

namespace kv {
class Scene;
}

namespace scenes {

// How fast the walker goes and where the pickups stand on its way (z, in order).
inline constexpr float kPickupWalkSpeed = 6.0f;
inline constexpr float kPickupSpots[] = {6.0f, 12.0f, 18.0f};

void buildPickupObjects(kv::Scene& scene);

}  // namespace scenes
