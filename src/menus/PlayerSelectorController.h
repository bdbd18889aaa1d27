// PlayerSelectorController: in a scene holding both characters, shows the stored one, hides the other;
// again each time it is shown, so a character chosen in the shop over the screen shows at once.
#pragma once

#include "platform/core/engine.h"
#include "progress/Strings.h"

class PlayerSelectorController : public kv::Component {
  public:
    Strings prefstring;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;

    void Start() override;
    void OnEnable() override;

  private:
    void showStored();
};
