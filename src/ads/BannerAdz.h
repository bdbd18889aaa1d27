// BannerAdz: an ad placement that shows the small banner whenever its host is switched on; the banner stays
// up after.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

class BannerAdz : public kv::Component {
  public:
    // The ad service, looked up when the placement is created; absent when none runs.
    kv::Ref<MediationHandler> mediation;

    void Awake() override;
    void OnEnable() override;
};
