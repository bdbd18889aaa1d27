// ShopStage: marks the camera of a scene that shows the shop's 3D carousel; StageMount keeps the
// carousel (which lives with the shop, across scenes) in front of that camera, and hidden elsewhere.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

class ShopStage : public kv::Component {
  public:
    static kv::InstanceSlot<ShopStage> instance;
    void Awake() override;
    void OnDestroy() override;
};

class StageMount : public kv::Component {
  public:
    // Shown only while a stage is live: the carousel and the selected character's copy.
    kv::Ref<kv::GameObject> stage;
    // Hidden when a scene without a stage starts, so the shop never opens over a run.
    kv::Ref<kv::GameObject> shopPanel;

    void LateUpdate() override;

  private:
    bool hadStage_ = false;
};
