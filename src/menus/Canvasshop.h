// Canvasshop: keeps the shop canvas alive across scene loads; the first copy stays, later ones go.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

class Canvasshop : public kv::Component {
  public:
    static kv::InstanceSlot<Canvasshop> instance;

    void Awake() override;
    void OnDestroy() override;
};
