// Placement calls go through the ad-call guard; the host's switching decides when.
#include "ads/ShowMediumRectangle.h"

#include "ads/ad_call_guard.h"

void ShowMediumRectangle::Awake() {
    mediation = ads::findAdService(engine());
}

void ShowMediumRectangle::OnEnable() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation))
        ads->ShowMediumBanner(AdPosition::BottomLeft);
}

void ShowMediumRectangle::OnDisable() {
    // Hidden even offline: a banner left up would cover the next screen.
    if (MediationHandler* ads = ads::liveService(mediation)) ads->HideMediumBannerEvent();
}
