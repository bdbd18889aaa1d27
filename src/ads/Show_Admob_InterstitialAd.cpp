// Placement calls go through the ad-call guard; the host's switching decides when.
#include "ads/Show_Admob_InterstitialAd.h"

#include "ads/ad_call_guard.h"

void Show_Admob_InterstitialAd::Awake() {
    mediation = ads::findAdService(engine());
}

void Show_Admob_InterstitialAd::OnEnable() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation)) ads->ShowInterstitial();
}

void Show_Admob_InterstitialAd::OnDisable() {
    if (MediationHandler* ads = ads::guardedService(engine(), mediation)) ads->LoadInterstitial();
}
