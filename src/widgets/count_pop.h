// A short scale pop on a widget whenever the number its text shows goes up (a coin picked up).
#pragma once

#include <cstdint>

#include "platform/core/engine.h"

namespace kv {
class Text;
}

namespace widgets {

class CountPop : public kv::Component {
  public:
    // The number to watch, and what swells; the text's own object when no target is set.
    kv::Ref<kv::Text> watched;
    kv::Ref<kv::GameObject> target;
    // Seconds of real time, so a pop still settles while the game is paused or slowed.
    float duration = 0.22f;
    float peak = 1.22f;

    void Start() override;
    void LateUpdate() override;
    bool popping() const { return popping_; }

  private:
    void setScale(float scale);
    uint64_t seenRevision_ = 0;
    long long shown_ = 0;
    float elapsed_ = 0.0f;
    bool popping_ = false;
};

}  // namespace widgets
