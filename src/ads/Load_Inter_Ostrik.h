// Load_Inter_Ostrik: an ad placement that loads an interstitial when the scene calls Load_AD_OnFail.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

class Load_Inter_Ostrik : public kv::Component {
  public:
    // The ad service, looked up when the placement is created; absent when none runs.
    kv::Ref<MediationHandler> mediation;

    void Awake() override;
    // For the scene to bind: loads an interstitial under the ad-call guard.
    void Load_AD_OnFail();
};
