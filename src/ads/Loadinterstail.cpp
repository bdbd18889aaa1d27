// Placement calls go through the ad-call guard; the host's switching decides when.
#include "ads/Loadinterstail.h"

#include "ads/ad_call_guard.h"

void Loadinterstail::Awake() {
    mediation = ads::findAdService(engine());
}

void Loadinterstail::OnEnable() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation)) ads->LoadInterstitial();
}
