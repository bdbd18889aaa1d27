// ConfirmPanel: the countdown on a rewarded offer's confirm panel; at 0 it presses the panel's button.
#pragma once

#include <cstdint>

#include "platform/core/engine.h"

namespace kv {
class Button;
class Text;
}  // namespace kv

class ConfirmPanel : public kv::Component {
  public:
    int32_t t = kStart;
    kv::Ref<kv::Text> timer;
    kv::Ref<kv::Button> showBtn;

    static constexpr int32_t kStart = 8;
    static constexpr float kFirstStep = 0.2f;
    static constexpr float kStep = 0.5f;

    // Each time the panel opens the count starts again at 8.
    void OnEnable() override;
    void OnDisable() override;
    // One step: at 0 or below presses showBtn (again every step while the panel stays open),
    // otherwise counts one down.
    void ReduceTime();
};
