// PoolPrewarm: builds pooled copies of the track's templates a few per frame after the scene
// starts, so that laying tiles later never creates scene objects and the load stays short, and
// sets aside room for the bursts of routines the run starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

class PoolPrewarm : public kv::Component {
  public:
    std::vector<std::pair<std::string, int>> templates;  // name, copies
    int perFrame = 2;

    void Start() override { startRoutine(prewarm()); }
    bool done() const { return done_; }

  private:
    kv::Routine prewarm();
    bool done_ = false;
};
