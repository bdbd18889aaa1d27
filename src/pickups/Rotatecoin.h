// Rotatecoin: the coin's slow spin, one degree per second of scaled time about its own X axis.
#pragma once

#include "platform/core/engine.h"

class Rotatecoin : public kv::Component {
  public:
    void Update() override;
};
