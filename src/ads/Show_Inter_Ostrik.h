// Show_Inter_Ostrik: an ad placement that shows the loaded interstitial whenever its host is switched on.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

class Show_Inter_Ostrik : public kv::Component {
  public:
    // The ad service, looked up when the placement is created; absent when none runs.
    kv::Ref<MediationHandler> mediation;

    void Awake() override;
    void OnEnable() override;
};
