// ShowMediumRectangle: an ad placement that shows the medium banner while its host is on and hides it when
// the host goes off.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

class ShowMediumRectangle : public kv::Component {
  public:
    // The ad service, looked up when the placement is created; absent when none runs.
    kv::Ref<MediationHandler> mediation;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
