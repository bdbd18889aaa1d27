// Placement calls go through the ad-call guard; the host's switching decides when.
#include "ads/Load_Inter_Ostrik.h"

#include "ads/ad_call_guard.h"

void Load_Inter_Ostrik::Awake() {
    mediation = ads::findAdService(engine());
}

void Load_Inter_Ostrik::Load_AD_OnFail() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation)) ads->LoadInterstitial();
}
