// ShieldScaling: the shield visual's pulse — grow to maxSize, hold, shrink back to 1, hold, for ever.
#pragma once

#include "platform/core/engine.h"

class ShieldScaling : public kv::Component {
  public:
    float maxSize = 1.0f;
    // Scale change per second.
    float growFactor = 0.0f;
    // Seconds held at each end of the pulse.
    float waitTime = 0.0f;

    void Start() override;
    // Shown again after a hide: the pulse starts over from the current scale.
    void OnEnable() override;
    kv::Routine Pulse();

  private:
    bool started_ = false;
};
