// HitCounter: counts the hits the runner's body takes (obstacles and vehicles without the shield),
// for the run summary.
#pragma once

#include "platform/core/engine.h"

class HitCounter : public kv::Component {
  public:
    int hits = 0;
    void OnTriggerEnter(kv::Collider& other) override;
};
