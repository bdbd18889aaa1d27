// Loadinterstail: an ad placement that loads an interstitial whenever its host is switched on.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

class Loadinterstail : public kv::Component {
  public:
    // The ad service, looked up when the placement is created; absent when none runs.
    kv::Ref<MediationHandler> mediation;

    void Awake() override;
    void OnEnable() override;
};
