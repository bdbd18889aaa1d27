// Placement calls go through the ad-call guard; the host's switching decides when.
#include "ads/BannerAdz.h"

#include "ads/ad_call_guard.h"

void BannerAdz::Awake() {
    mediation = ads::findAdService(engine());
}

void BannerAdz::OnEnable() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation))
        ads->ShowSmallBanner(AdPosition::Top);
}
