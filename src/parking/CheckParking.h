// On each "Finish" marker: the wall zone whose occupancy makes a car arriving there wait.
#pragma once

#include "parking/PathPoints.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class CheckParking : public kv::Component {
  public:
    kv::Ref<PathPoints> associateObject;
};
