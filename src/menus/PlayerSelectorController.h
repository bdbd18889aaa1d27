// PlayerSelectorController: in a scene holding both characters, shows the stored one, hides the other.
#pragma once

#include "platform/core/engine.h"
#include "progress/Strings.h"

class PlayerSelectorController : public kv::Component {
  public:
    Strings prefstring;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;

    void Start() override;
};
