// GoalToast: a short line at the top of the screen that tells of an achievement reached or a bonus
// paid. Its owners call it only at safe moments (game over, between parking levels), never while
// the runner is in danger; lines queue and each stays a few seconds of real time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/engine.h"

namespace kv {
class Text;
}

namespace goals {

class GoalToast : public kv::Component {
  public:
    kv::Ref<kv::GameObject> pill;
    kv::Ref<kv::Text> text;
    float showSeconds = 2.6f;

    void Start() override;
    void Update() override;

    void say(std::string line);
    // Queues a line for each achievement reached since the scene started or the last call; returns
    // how many.
    int announceReached();
    // The line shown now ("" when none).
    const std::string& showing() const { return showing_; }

  private:
    void showNext();

    std::deque<std::string> queue_;
    std::string showing_;
    float left_ = 0.0f;
    uint32_t baseline_ = 0;
    bool baselineTaken_ = false;
};

// The toast's look, hidden, at the top centre of `canvas`.
GoalToast& makeGoalToast(kv::GameObject& canvas);

}  // namespace goals
