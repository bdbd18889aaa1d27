// A widget that arrives with a short swell each time it is shown (a "New best!" badge).
#pragma once

#include "platform/core/engine.h"

namespace widgets {

class PopIn : public kv::Component {
  public:
    // Seconds of real time, so it settles whatever the time scale.
    float duration = 0.45f;
    float from = 1.6f;

    void OnEnable() override { elapsed_ = 0.0f; }
    void LateUpdate() override;
    bool settled() const { return elapsed_ >= duration; }

  private:
    float elapsed_ = 0.0f;
};

}  // namespace widgets
