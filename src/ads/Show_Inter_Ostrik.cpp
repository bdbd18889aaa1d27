// Placement calls go through the ad-call guard; the host's switching decides when.
#include "ads/Show_Inter_Ostrik.h"

#include "ads/ad_call_guard.h"

void Show_Inter_Ostrik::Awake() {
    mediation = ads::findAdService(engine());
}

void Show_Inter_Ostrik::OnEnable() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation)) ads->ShowInterstitial();
}
