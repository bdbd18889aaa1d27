// towardCamera: turns its scene object to face a given transform every frame.
#pragma once

#include "platform/core/engine.h"

class towardCamera : public kv::Component {
  public:
    kv::Ref<kv::GameObject> camera;

    void Update() override {
        if (kv::GameObject* target = camera.get()) transform().lookAt(target->transform().position());
    }
};
