// HitCounter: counts the runner body's contacts with obstacles and vehicles, for the run summary.
#pragma once

#include "platform/core/engine.h"

class HitCounter : public kv::Component {
public:
    int hits = 0;
    void OnTriggerEnter(kv::Collider& other) override;
};
