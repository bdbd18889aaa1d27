// On each "waypoint" marker: the point a car passing the marker turns to face.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kv {
class GameObject;
}

class LookAtPlayer : public kv::Component {
  public:
    kv::Ref<kv::GameObject> lookat;
};
