// AdmobGA_Helper: the ad layer's analytics hook. No analytics service is connected, so events end in
// a sink that keeps nothing; the one event that the ad log itself needs writes its line.
#pragma once

#include <functional>
#include <string_view>

#include "ads/AdmobGAEvents.h"

class AdmobGA_Helper {
  public:
    // InterstialOffline writes "ZB >> Admob_iad_ShowCall_Offline" to the engine log; every other
    // event goes to LogGAEvent under its analytics name (its own name when it has none).
    static void GA_Log(AdmobGAEvents log);
    // The analytics sink: takes an event name and passes it to the receiver, if one is set; with
    // none (the game connects no analytics service) it does nothing with it.
    static void LogGAEvent(std::string_view log);
    // Where analytics names go (a recording receiver in tests); empty to drop them again.
    static void setReceiver(std::function<void(std::string_view)> receiver);

    // The event's name as written in the enumeration; "" for a value outside it.
    static std::string_view eventName(AdmobGAEvents event);
    // "Admob_" + unit + "_" + stage + "_" + tier + "_Ecpm" and the untiered names; "" for the
    // events that no analytics name stands for (offline shows, rewarded interstitials, banner
    // clicks and closes, and tiers the analytics data does not carry).
    static std::string_view analyticsName(AdmobGAEvents event);
};
