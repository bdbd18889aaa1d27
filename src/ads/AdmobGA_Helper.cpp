// Event and analytics names side by side, indexed by the enumeration's value.
#include "ads/AdmobGA_Helper.h"

#include "ads/Logging.h"

namespace {

// One row of the table. Both views point at string literals, so a copy of either stays valid for
// the life of the program and nothing has to be freed.
struct EventNames {
    // Filled in on every row, which is what lets GA_Log fall back on it and lets an empty
    // eventName mean a value outside the table.
    std::string_view event;
    // Empty where the event has no analytics name. GA_Log tests for exactly this, so a row without
    // one must hold "" and not a placeholder text.
    std::string_view analytics;
};

// A row's position is its key: the first row answers for value 0, the third
// (LoadInterstitialHighAd) for value 2. A new row therefore has to go in at the same place as its
// enumerator. The analytics names are written out in full because they can't all be derived from
// the event name or from one pattern: VideoAdLoaded_H_ECPM ends in "_ECPM" where its neighbours
// end in "_Ecpm", and RewardedAdFailedToShow maps to "Admob_rAd_RewardFailedToShow". Whatever
// reads the analytics matches on the exact text, so keep the spelling when editing.
constexpr EventNames kNames[] = {
    {"Initializing", "Admob_Initializing"},
    {"Initialized", "Admob_Initialized"},
    {"LoadInterstitialHighAd", "Admob_iAd_Request_H_Ecpm"},
    {"LoadInterstitialMediumAd", "Admob_iAd_Request_M_Ecpm"},
    {"LoadInterstitialLowAd", "Admob_iAd_Request_L_Ecpm"},
    {"LoadVideoAd_High_ECPM", "Admob_vAd_Request_H_Ecpm"},
    {"LoadVideoAd_Medium_ECPM", "Admob_vAd_Request_M_Ecpm"},
    {"LoadVideoAd_Low_ECPM", "Admob_vAd_Request_L_Ecpm"},
    {"LoadRewardedAd_H_Ecpm", "Admob_rAd_Request_H_Ecpm"},
    {"LoadRewardedAd_M_Ecpm", "Admob_rAd_Request_M_Ecpm"},
    {"LoadRewardedAd_L_Ecpm", "Admob_rAd_Request_L_Ecpm"},
    {"LoadRewardedInterstitialAd", ""},
    {"InterstitialAdLoadedHigh", "Admob_iAd_Loaded_H_Ecpm"},
    {"InterstitialAdLoadedMedium", "Admob_iAd_Loaded_M_Ecpm"},
    {"InterstitialAdLoadedLow", "Admob_iAd_Loaded_L_Ecpm"},
    {"VideoAdLoaded_H_ECPM", "Admob_vAd_Loaded_H_ECPM"},
    {"VideoAdLoaded_M_ECPM", "Admob_vAd_Loaded_M_ECPM"},
    {"VideoAdLoaded_L_ECPM", "Admob_vAd_Loaded_L_ECPM"},
    {"RewardedAdLoaded_H_Ecpm", "Admob_rAd_Loaded_H_Ecpm"},
    {"RewardedAdLoaded_M_Ecpm", ""},
    {"RewardedAdLoaded_L_Ecpm", ""},
    {"ShowInterstitialAdHigh", "Admob_iAd_ShowCall_H_Ecpm"},
    {"ShowInterstitialAdMedium", "Admob_iAd_ShowCall_M_Ecpm"},
    {"ShowInterstitialAdLow", "Admob_iAd_ShowCall_L_Ecpm"},
    {"ShowInterstitialAdHigh_Offline", ""},
    {"ShowInterstitialAdMedium_Offline", ""},
    {"ShowInterstitialAdLow_Offline", ""},
    {"ShowVideoAd_H_ECPM", "Admob_vAd_ShowCall_H_Ecpm"},
    {"ShowVideoAd_M_ECPM", "Admob_vAd_ShowCall_M_Ecpm"},
    {"ShowVideoAd_L_ECPM", "Admob_vAd_ShowCall_L_Ecpm"},
    {"ShowRewardedAd_H_Ecpm", "Admob_rAd_ShowCall_H_Ecpm"},
    {"ShowRewardedAd_M_Ecpm", "Admob_rAd_ShowCall_M_Ecpm"},
    {"ShowRewardedAd_L_Ecpm", "Admob_rAd_ShowCall_L_Ecpm"},
    {"ShowRewardedInterstitialAd", ""},
    {"InterstitialAdWillDisplayHigh", "Admob_iAd_WillDisplay_H_Ecpm"},
    {"InterstitialAdWillDisplayMedium", "Admob_iAd_WillDisplay_M_Ecpm"},
    {"InterstitialAdWillDisplayLow", "Admob_iAd_WillDisplay_L_Ecpm"},
    {"VideoAdWillDisplay_H_ECPM", "Admob_vAd_WillDisplay_H_Ecpm"},
    {"VideoAdWillDisplay_M_ECPM", "Admob_vAd_WillDisplay_M_Ecpm"},
    {"VideoAdWillDisplay_L_ECPM", "Admob_vAd_WillDisplay_L_Ecpm"},
    {"RewardedAdWillDisplay_H_Ecpm", "Admob_rAd_WillDisplay_H_Ecpm"},
    {"RewardedAdWillDisplay_M_Ecpm", "Admob_rAd_WillDisplay_M_Ecpm"},
    {"RewardedAdWillDisplay_L_Ecpm", "Admob_rAd_WillDisplay_L_Ecpm"},
    {"RewardedInterstitialAdWillDisplay", ""},
    {"InterstitialAdDisplayedHigh", "Admob_iAd_Displayed_H_Ecpm"},
    {"InterstitialAdDisplayedMedium", "Admob_iAd_Displayed_M_Ecpm"},
    {"InterstitialAdDisplayedLow", "Admob_iAd_Displayed_L_Ecpm"},
    {"VideoAdDisplayed_H_ECPM", "Admob_vAd_Displayed_H_Ecpm"},
    {"VideoAdDisplayed_M_ECPM", "Admob_vAd_Displayed_M_Ecpm"},
    {"VideoAdDisplayed_L_ECPM", "Admob_vAd_Displayed_L_Ecpm"},
    {"RewardedAdDisplayed_H_Ecpm", "Admob_rAd_Displayed_H_Ecpm"},
    {"RewardedAdDisplayed_M_Ecpm", "Admob_rAd_Displayed_M_Ecpm"},
    {"RewardedAdDisplayed_L_Ecpm", "Admob_rAd_Displayed_L_Ecpm"},
    {"RewardedInterstitialAdDisplayed", ""},
    {"InterstitialAdNoInventoryHigh", "Admob_iAd_NoInventory_H_Ecpm"},
    {"InterstitialAdNoInventoryMedium", "Admob_iAd_NoInventory_M_Ecpm"},
    {"InterstitialAdNoInventorylow", "Admob_iAd_NoInventory_L_Ecpm"},
    {"VideoAdNoInventory_H_ECPM", "Admob_vAd_NoInventory_H_Ecpm"},
    {"VideoAdNoInventory_M_ECPM", "Admob_vAd_NoInventory_M_Ecpm"},
    {"VideoAdNoInventory_L_ECPM", "Admob_vAd_NoInventory_L_Ecpm"},
    {"RewardedAdNoInventory_H_ECPM", "Admob_rAd_NoInventory_H_Ecpm"},
    {"RewardedAdNoInventory_M_ECPM", "Admob_rAd_NoInventory_M_Ecpm"},
    {"RewardedAdNoInventory_L_ECPM", "Admob_rAd_NoInventory_L_Ecpm"},
    {"RewardedAdStarted_H_ECPM", "Admob_rAd_Started_H_Ecpm"},
    {"RewardedAdStarted_M_ECPM", "Admob_rAd_Started_M_Ecpm"},
    {"RewardedAdStarted_L_ECPM", "Admob_rAd_Started_L_Ecpm"},
    {"RewardedAdReward_H_ECPM", "Admob_rAd_Reward_H_Ecpm"},
    {"RewardedAdReward_M_ECPM", "Admob_rAd_Reward_M_Ecpm"},
    {"RewardedAdReward_L_ECPM", ""},
    {"RewardedInterstitialAdReward", ""},
    {"InterstitialAdClicked", "Admob_iAd_Clicked"},
    {"VideoAdClicked", "Admob_vAd_Clicked"},
    {"RewardedAdClicked", "Admob_rAd_Clicked"},
    {"InterstitialAdClosed_High_ECPM", "Admob_iAd_Closed_H_Ecpm"},
    {"InterstitialAdClosed_Medium_ECPM", "Admob_iAd_Closed_M_Ecpm"},
    {"InterstitialAdClosed_Low_ECPM", "Admob_iAd_Closed_L_Ecpm"},
    {"VideoAdClosed_High_ECPM", "Admob_vAd_Closed_H_Ecpm"},
    {"VideoAdClosed_Medium_ECPM", "Admob_vAd_Closed_M_Ecpm"},
    {"VideoAdClosed_Low_ECPM", "Admob_vAd_Closed_L_Ecpm"},
    {"RewardedAdClosed_H_ECPM", "Admob_rAd_Closed_H_Ecpm"},
    {"RewardedAdClosed_M_ECPM", "Admob_rAd_Closed_M_Ecpm"},
    {"RewardedAdClosed_L_ECPM", "Admob_rAd_Closed_L_Ecpm"},
    {"RewardedInterstitialAdClosed", ""},
    {"AdaptersInitialized", "Admob_Adapters_Initialized"},
    {"AdaptersNotInitialized", "Admob_Adapters_NotInitialized"},
    {"RewardedAdFailedToShow", "Admob_rAd_RewardFailedToShow"},
    {"LoadSmallBanner_H_Ecpm", "Admob_SB_Request_H_Ecpm"},
    {"LoadSmallBanner_M_Ecpm", "Admob_SB_Request_M_Ecpm"},
    {"LoadSmallBanner_L_Ecpm", "Admob_SB_Request_L_Ecpm"},
    {"LoadSmallAdaptiveBanner_H_Ecpm", "Admob_AB_Request_H_Ecpm"},
    {"LoadSmallAdaptiveBanner_M_Ecpm", "Admob_AB_Request_M_Ecpm"},
    {"LoadSmallAdaptiveBanner_L_Ecpm", "Admob_AB_Request_L_Ecpm"},
    {"LoadSmallSmartBanner_H_Ecpm", "Admob_SMB_Request_H_Ecpm"},
    {"LoadSmallSmartBanner_M_Ecpm", "Admob_SMB_Request_M_Ecpm"},
    {"LoadSmallSmartBanner_L_Ecpm", "Admob_SMB_Request_L_Ecpm"},
    {"LoadMediumBanner_H_Ecpm", "Admob_MB_Request_H_Ecpm"},
    {"LoadMediumBanner_M_Ecpm", "Admob_MB_Request_M_Ecpm"},
    {"LoadMediumBanner_L_Ecpm", "Admob_MB_Request_L_Ecpm"},
    {"ShowSmallBanner_H_Ecpm", "Admob_SB_ShowCall_H_Ecpm"},
    {"ShowSmallBanner_M_Ecpm", "Admob_SB_ShowCall_M_Ecpm"},
    {"ShowSmallBanner_L_Ecpm", "Admob_SB_ShowCall_L_Ecpm"},
    {"ShowSmallAdaptiveBanner_H_Ecpm", "Admob_AB_ShowCall_H_Ecpm"},
    {"ShowSmallAdaptiveBanner_M_Ecpm", "Admob_AB_ShowCall_M_Ecpm"},
    {"ShowSmallAdaptiveBanner_L_Ecpm", "Admob_AB_ShowCall_L_Ecpm"},
    {"ShowSmallSmartBanner_H_Ecpm", "Admob_SMB_ShowCall_H_Ecpm"},
    {"ShowSmallSmartBanner_M_Ecpm", "Admob_SMB_ShowCall_M_Ecpm"},
    {"ShowSmallSmartBanner_L_Ecpm", "Admob_SMB_ShowCall_L_Ecpm"},
    {"ShowMediumBanner_H_Ecpm", "Admob_MB_ShowCall_H_Ecpm"},
    {"ShowMediumBanner_M_Ecpm", "Admob_MB_ShowCall_M_Ecpm"},
    {"ShowMediumBanner_L_Ecpm", "Admob_MB_ShowCall_L_Ecpm"},
    {"SmallBannerLoaded_H_Ecpm", "Admob_SB_Loaded_H_Ecpm"},
    {"SmallBannerLoaded_M_Ecpm", "Admob_SB_Loaded_M_Ecpm"},
    {"SmallBannerLoaded_L_Ecpm", "Admob_SB_Loaded_L_Ecpm"},
    {"SmallAdaptiveBannerLoaded_H_Ecpm", "Admob_AB_Loaded_H_Ecpm"},
    {"SmallAdaptiveBannerLoaded_M_Ecpm", "Admob_AB_Loaded_M_Ecpm"},
    {"SmallAdaptiveBannerLoaded_L_Ecpm", "Admob_AB_Loaded_L_Ecpm"},
    {"SmallSmartBannerLoaded_H_Ecpm", "Admob_SMB_Loaded_H_Ecpm"},
    {"SmallSmartBannerLoaded_M_Ecpm", "Admob_SMB_Loaded_M_Ecpm"},
    {"SmallSmartBannerLoaded_L_Ecpm", "Admob_SMB_Loaded_L_Ecpm"},
    {"MediumBannerLoaded_H_Ecpm", "Admob_MB_Loaded_H_Ecpm"},
    {"MediumBannerLoaded_M_Ecpm", "Admob_MB_Loaded_M_Ecpm"},
    {"MediumBannerLoaded_L_Ecpm", "Admob_MB_Loaded_L_Ecpm"},
    {"SmallBannerNoInventory_H_Ecpm", "Admob_SB_NoInventory_H_Ecpm"},
    {"SmallBannerNoInventory_M_Ecpm", "Admob_SB_NoInventory_M_Ecpm"},
    {"SmallBannerNoInventory_L_Ecpm", "Admob_SB_NoInventory_L_Ecpm"},
    {"SmallAdaptiveBannerNoInventory_H_Ecpm", "Admob_AB_NoInventory_H_Ecpm"},
    {"SmallAdaptiveBannerNoInventory_M_Ecpm", "Admob_AB_NoInventory_M_Ecpm"},
    {"SmallAdaptiveBannerNoInventory_L_Ecpm", "Admob_AB_NoInventory_L_Ecpm"},
    {"SmallSmartBannerNoInventory_H_Ecpm", "Admob_SMB_NoInventory_H_Ecpm"},
    {"SmallSmartBannerNoInventory_M_Ecpm", "Admob_SMB_NoInventory_M_Ecpm"},
    {"SmallSmartBannerNoInventory_L_Ecpm", "Admob_SMB_NoInventory_L_Ecpm"},
    {"MediumBannerNoInventory_H_Ecpm", "Admob_MB_NoInventory_H_Ecpm"},
    {"MediumBannerNoInventory_M_Ecpm", "Admob_MB_NoInventory_M_Ecpm"},
    {"MediumBannerNoInventory_L_Ecpm", "Admob_MB_NoInventory_L_Ecpm"},
    {"SmallBannerDisplayed_H_Ecpm", "Admob_SB_Displayed_H_Ecpm"},
    {"SmallBannerDisplayed_M_Ecpm", "Admob_SB_Displayed_M_Ecpm"},
    {"SmallBannerDisplayed_L_Ecpm", "Admob_SB_Displayed_L_Ecpm"},
    {"SmallAdaptiveBannerDisplayed_H_Ecpm", "Admob_AB_Displayed_H_Ecpm"},
    {"SmallAdaptiveBannerDisplayed_M_Ecpm", "Admob_AB_Displayed_M_Ecpm"},
    {"SmallAdaptiveBannerDisplayed_L_Ecpm", "Admob_AB_Displayed_L_Ecpm"},
    {"SmallSmartBannerDisplayed_H_Ecpm", "Admob_SMB_Displayed_H_Ecpm"},
    {"SmallSmartBannerDisplayed_M_Ecpm", "Admob_SMB_Displayed_M_Ecpm"},
    {"SmallSmartBannerDisplayed_L_Ecpm", "Admob_SMB_Displayed_L_Ecpm"},
    {"MediumBannerDisplayed_H_Ecpm", "Admob_MB_Displayed_H_Ecpm"},
    {"MediumBannerDisplayed_M_Ecpm", "Admob_MB_Displayed_M_Ecpm"},
    {"MediumBannerDisplayed_L_Ecpm", "Admob_MB_Displayed_L_Ecpm"},
    {"SmallBannerClicked", ""},
    {"SmallAdaptiveBannerClicked", ""},
    {"SmallSmartBannerClicked", ""},
    {"MediumBannerClicked", ""},
    {"SmallBannerClosed_H_Ecpm", ""},
    {"SmallBannerClosed_M_Ecpm", ""},
    {"SmallBannerClosed_L_Ecpm", ""},
    {"SmallAdaptiveBannerClosed_H_Ecpm", ""},
    {"SmallAdaptiveBannerClosed_M_Ecpm", ""},
    {"SmallAdaptiveBannerClosed_L_Ecpm", ""},
    {"SmallSmartBannerClosed_H_Ecpm", ""},
    {"SmallSmartBannerClosed_M_Ecpm", ""},
    {"SmallSmartBannerClosed_L_Ecpm", ""},
    {"MediumBannerClosed_H_Ecpm", ""},
    {"MediumBannerClosed_M_Ecpm", ""},
    {"MediumBannerClosed_L_Ecpm", ""},
    {"SmallBannerOflline", ""},
    {"InterstialOffline", ""},
    {"RewardOFline", ""},
};
// The array takes its length from its rows, so a row left out makes it shorter and stops the build
// here; with a declared length the gap would be filled with empty views instead. Only the count is
// compared: two rows that changed places would still pass, so their order has to be kept by hand.
static_assert(sizeof kNames / sizeof kNames[0] == kAdmobGAEventCount);

// The single way into the table for GA_Log, eventName and analyticsName. It returns a pointer into
// static storage, or null when the value has no row, so callers must test the result before
// reading it.
const EventNames* namesOf(AdmobGAEvents event) {
    // An enumeration can hold a number that none of its enumerators has, for instance after a cast
    // from an integer, so the value is checked as a plain signed number first.
    const auto i = static_cast<int32_t>(event);
    // Both ends are needed because the number is signed: -1 would pass the upper test alone. With
    // the 165 rows here, 164 gives the last row, RewardOFline, and 165 gives null.
    return i >= 0 && i < kAdmobGAEventCount ? &kNames[i] : nullptr;
}

}  // namespace

void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
    // This has to come before the table lookup. The event's row has an empty analytics name, so
    // the general path below would hand "InterstialOffline" to the receiver.
    if (log == AdmobGAEvents::InterstialOffline) {
        ads::zbLog("Admob_iad_ShowCall_Offline");
        // The receiver hears nothing of this event; the log line is its whole effect.
        return;
    }
    const EventNames* names = namesOf(log);
    // A value without a row is dropped silently, with neither a log line nor a call to the
    // receiver.
    if (!names) return;
    // Initializing goes out as "Admob_Initializing", while LoadRewardedInterstitialAd, whose
    // analytics name is empty, goes out under its own name. The receiver can thus get names
    // without the "Admob_" prefix.
    LogGAEvent(names->analytics.empty() ? names->event : names->analytics);
}

namespace {
// Holds the one receiver that the whole process shares. It is returned by reference so that
// setReceiver can assign to it and LogGAEvent can call it.
std::function<void(std::string_view)>& receiver() {
    // Built on the first call, so it is ready even if another static object's constructor sets a
    // receiver or logs an event before main. It starts out empty.
    static std::function<void(std::string_view)> r;
    return r;
}
}  // namespace

// Can also be called directly with any text; the name isn't checked against the table.
void AdmobGA_Helper::LogGAEvent(std::string_view log) {
    // The test matters because calling an empty std::function throws std::bad_function_call. The
    // receiver runs inside this call, on the caller's thread, and gets only a view: names from
    // GA_Log point at literals, but a direct caller's text may be gone afterwards, so a receiver
    // that keeps names should copy them.
    if (receiver()) receiver()(log);
}

// There is one slot and no list: a new receiver replaces the one before it, and events logged
// earlier are not replayed.
void AdmobGA_Helper::setReceiver(std::function<void(std::string_view)> r) {
    // Whatever the receiver captured is kept in the static from here until the next replacement or
    // the end of the process. A receiver that captures references must be cleared before the
    // objects they refer to go away.
    receiver() = std::move(r);
}

// Gives the enumeration's own spelling even when an analytics name exists, so the result can
// differ from what GA_Log sends.
std::string_view AdmobGA_Helper::eventName(AdmobGAEvents event) {
    const EventNames* names = namesOf(event);
    // The default view has length zero and a null data pointer, so use its size and don't pass its
    // data on as a C string.
    return names ? names->event : std::string_view();
}

// Reads the table without GA_Log's fallback: LoadRewardedInterstitialAd gives "" here although
// GA_Log sends its event name.
std::string_view AdmobGA_Helper::analyticsName(AdmobGAEvents event) {
    const EventNames* names = namesOf(event);
    // An empty result has two causes, no row or a row without an analytics name. eventName tells
    // them apart, being empty only in the first case.
    return names ? names->analytics : std::string_view();
}
