// The ears of the scene: one enabled listener sets the volume everything is heard at.
#pragma once

#include "platform/core/component.h"

namespace kv {

class AudioListener : public Component {
  public:
    // Overall volume in [0, 1] applied to every source.
    float volume = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kv
