// MagnetCollider: a pickup object that starts the magnet on whatever enters it, through the power-up manager
// carried by the "Player" object, and then hides itself.
#pragma once

#include "platform/core/engine.h"

class MagnetCollider : public kv::Component {
  public:
    // Looked up at Start and again at each contact.
    kv::Ref<kv::GameObject> player;

    void Start() override;
    void OnTriggerEnter(kv::Collider& other) override;
};
