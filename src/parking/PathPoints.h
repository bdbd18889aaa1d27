// On each boundary wall: the points of the exit path from that wall, and whether a car is inside
// the wall's trigger zone (the stretch of road beyond it).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kv {
class GameObject;
}

class PathPoints : public kv::Component {
  public:
    std::vector<kv::Ref<kv::GameObject>> waypoints;
    // True while the zone is free of cars.
    bool startMove = true;

    void OnTriggerStay(kv::Collider& other) override;
    void OnTriggerExit(kv::Collider& other) override;
};
