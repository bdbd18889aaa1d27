// WalletLabel: a text that shows the coin wallet, kept up to date every frame.
#pragma once

#include "platform/core/engine.h"

namespace kv {
class Text;
}

class WalletLabel : public kv::Component {
  public:
    kv::Ref<kv::Text> label;
    void Update() override;
};
