// Show_Admob_InterstitialAd: an ad placement that shows the interstitial when its host is switched on and
// loads the next one when it is switched off.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

class Show_Admob_InterstitialAd : public kv::Component {
  public:
    // The ad service, looked up when the placement is created; absent when none runs.
    kv::Ref<MediationHandler> mediation;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
