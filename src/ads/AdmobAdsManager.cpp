// Set-up, the gates every load and show passes, and the handlers of the network's events. Lines
// written here are the ad log's working record; their texts are fixed.
#include "ads/AdmobAdsManager.h"

#include <exception>
#include <optional>

#include <spdlog/fmt/fmt.h>

#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"

using kv::adnet::AdError;
using kv::adnet::AdValue;

namespace {

// AdPosition and AdAnchor are matched by number, not by name: BottomRight goes over as 5. Adding
// or reordering positions therefore means keeping both enums in step, since the cast checks
// nothing.
kv::adnet::AdAnchor anchorOf(AdPosition pos) {
    return static_cast<kv::adnet::AdAnchor>(static_cast<int32_t>(pos));
}

// Smart and Adaptive are worked out from the screen's width and height at the moment of the call.
// Awake calls this once and keeps the result in bannerSize, so a later change of screen size does
// not alter it.
kv::adnet::AdSize sizeOf(AdmobAdsManager::BannerSize size) {
    switch (size) {
        case AdmobAdsManager::BannerSize::Small:
            return kv::adnet::AdSize::banner();
        case AdmobAdsManager::BannerSize::Smart:
            return kv::adnet::AdSize::smartBanner(kv::Screen::width(), kv::Screen::height());
        case AdmobAdsManager::BannerSize::LeaderBoard:
            return kv::adnet::AdSize::leaderboard();
        case AdmobAdsManager::BannerSize::Adaptive:
            return kv::adnet::AdSize::anchoredAdaptive(kv::Screen::width(), kv::Screen::height());
    }
    // Reached only when the value is none of the enumerators, for instance a bad number cast to
    // BannerSize; such a value gets the plain banner size.
    return kv::adnet::AdSize::banner();
}

// The amount is written as it arrives, in millionths of the currency unit, so 1500000 in the log
// means 1.5.
void paidLine(std::string_view text, const AdValue& value) {
    Logging::Log(fmt::format("{0} (currency: {1}, value: {2}", text, value.currencyCode, value.valueMicros));
}

// Local date and time as seconds on one continuous scale (days from the civil calendar).
int64_t secondsOf(const kv::LocalDateTime& t) {
    // Years are counted from March, so that a leap day falls at the end of its year and cannot
    // shift the months after it. January and February belong to the year before: January 1970
    // gives y = 1969.
    const int y = t.year - (t.month <= 2 ? 1 : 0);
    // Rounds down for negative years too. For y = -1 it gives -400 / 400 = -1, where plain
    // division would give 0 and make yoe negative.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Months from March: March is 0, December 9, January 10, February 11.
    const int mp = (t.month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp in a year that starts in March: 0
    // for March, 31 for April, 61 for May. January 1st gives 306.
    const int doy = (153 * mp + 2) / 5 + t.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01. For that
    // date era is 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 = 0.
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    // No time zone is applied, so the result has a meaning only beside other local times put
    // through this same function.
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// The inverse of secondsOf. The two are used as a pair to add seconds to a date, which lets
// minutes, days, months and years carry over without special cases.
kv::LocalDateTime dateTimeOf(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // C++ division rounds towards zero, so a negative time needs its rest moved into 0..86399. For
    // -1 the rest becomes 86399 and the day -1, which comes out as 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The three corrections take out leap days before the division by 365. On the last day of a
    // 400-year cycle, doe = 146096, they give 145999 / 365 = 399; without them the result would be
    // 400, a year outside the cycle.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Turns the day of the year back into a month counted from March: day 30 gives 152 / 153 = 0,
    // still March, and day 31 gives 157 / 153 = 1, April.
    const int64_t mp = (5 * doy + 2) / 153;
    kv::LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they belong to, undoing the shift made in
    // secondsOf.
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// These names are the status values of the JSON that summary() and absentSummary() return, so
// changing one changes that output.
const char* statusName(AdLoadingStatus status) {
    switch (status) {
        case AdLoadingStatus::NotLoaded:
            return "NotLoaded";
        case AdLoadingStatus::Loading:
            return "Loading";
        case AdLoadingStatus::Loaded:
            return "Loaded";
        case AdLoadingStatus::NoInventory:
            return "NoInventory";
    }
    // A number outside the enumerators is reported as NotLoaded, so the result is never null.
    return "NotLoaded";
}

}  // namespace

// ---- handing the network's calls to the main loop ----------------------------------------

template <typename... Args, typename Handler>
std::function<void(const Args&...)> AdmobAdsManager::onMainLoop(Handler handler) {
    // The queue and a Ref to the manager are taken here, while the manager is alive. When the
    // event comes, the caller's thread only posts; it does not touch the manager itself.
    return [queue = mainLoop(), self = kv::Ref<AdmobAdsManager>(this), handler](const Args&... args) {
        // Capturing args by value copies what the references point to, so the handler may run
        // after the network's call has returned and its arguments are gone.
        queue->post([self, handler, args...] {
            AdmobAdsManager* live = self.get();
            // The manager may have been destroyed, or marked for destruction, between the event
            // and this turn of the loop. The event is then dropped, and handlers can rely on a
            // live manager.
            if (live && !live->gameObject().isDestroyPending()) handler(*live, args...);
        });
    };
}

template <typename Ad>
kv::adnet::LoadCallback<Ad> AdmobAdsManager::loadedOnMainLoop(
    void (AdmobAdsManager::*handler)(std::shared_ptr<Ad>, const AdError*)) {
    // Same hand-over as onMainLoop, for load results. It is separate because a load result carries
    // an error pointer that may be null, and copying the pointer alone would not keep the error.
    return [queue = mainLoop(), self = kv::Ref<AdmobAdsManager>(this), handler](std::shared_ptr<Ad> ad,
                                                                                const AdError* error) {
        // The error lives only for this call; the main loop gets its own copy.
        std::optional<AdError> copy;
        if (error) copy = *error;
        // The shared pointer travels with the task, so the advert stays alive until its handler
        // has taken it over.
        queue->post([self, handler, ad, copy] {
            AdmobAdsManager* live = self.get();
            // The handler sees the same convention as the network's callback, null for no error.
            // The pointer leads into this task's copy, so a handler must not keep it after it
            // returns.
            if (live && !live->gameObject().isDestroyPending()) (live->*handler)(ad, copy ? &*copy : nullptr);
        });
    };
}

// Null when the engine has no advert network. Callers test for that before they use it.
kv::adnet::AdNetwork* AdmobAdsManager::network() const {
    return kv::adnet::AdNetwork::of(engine());
}

bool AdmobAdsManager::reachable() const {
    return kv::Device::of(engine()).networkReachable();
}

// ---- set-up -------------------------------------------------------------------------------

void AdmobAdsManager::Awake() {
    engine().setScreenNeverSleeps(true);
    AdmobAdsManager* recorded = Instance.get();
    // Only a second manager in the same engine counts as a duplicate. One recorded by a different
    // engine is simply replaced.
    if (recorded && recorded != this && &recorded->engine() == &engine()) {
        // The first manager stays recorded and the newcomer's object goes. The rest of Awake still
        // runs for the newcomer, but changes only its own fields.
        engine().destroy(&gameObject());
    } else {
        Instance = this;
        // Only an object without a parent is kept across scene loads here; a child lives as long
        // as its parent does.
        if (!gameObject().transform().parent()) engine().dontDestroyOnLoad(&gameObject());
    }
    // The limit itself is excluded: a device reporting exactly 1024 MB gets NoAds, one reporting
    // 1025 gets Ads.
    if (kv::Device::of(engine()).systemMemoryMb() > 1024) {
        Logging::Log("ZB >> System Memory is greater than 1024, Showing Ads");
        adsStatus = AdType::Ads;
    } else {
        Logging::Log("ZB >> System Memory is less than or equal to 1024, Not Showing Ads");
        adsStatus = AdType::NoAds;
    }
    // The set of ids is chosen once. Every load reads its id from ADMOB_ID, so changing
    // enableTestAds after Awake has no effect on later requests.
    ADMOB_ID = enableTestAds ? TestAdmob_ID : AndroidAdmob_ID;
    bannerSize = sizeOf(_BannerSize);
}

void AdmobAdsManager::Start() {
    Init();
}

void AdmobAdsManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here. Without the comparison it would
    // clear the record of the manager that is still in use.
    if (Instance.get() == this) Instance.reset();
}

void AdmobAdsManager::Init() {
    AdmobGA_Helper::GA_Log(AdmobGAEvents::Initializing);
    kv::adnet::AdNetwork* net = network();
    if (!net) return;  // no network on this device: nothing ever becomes ready
    // Nothing is loaded yet. The first loads follow from the network's answer, by way of
    // onInitialized and MediationAdapterConsent.
    net->initialize(onMainLoop<kv::adnet::InitializationStatus>(
        [](AdmobAdsManager& m, const kv::adnet::InitializationStatus& status) { m.onInitialized(status); }));
}

// Runs on the main loop with its own copy of the status map. An adapter that is not ready is
// logged and counted as an event, and the others carry on.
void AdmobAdsManager::onInitialized(const kv::adnet::InitializationStatus& status) {
    Logging::Log("ZB >> Admob:Initialized");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::Initialized);
    for (const auto& [className, adapter] : status) {
        if (adapter.state == kv::adnet::AdapterState::NotReady) {
            Logging::Log("ZB >> Adapter: " + adapter.description + " not ready.Name=" + className);
            AdmobGA_Helper::GA_Log(AdmobGAEvents::AdaptersNotInitialized);
        } else {
            Logging::Log("ZB >> Adapter: " + className + " is initialized.");
            AdmobGA_Helper::GA_Log(AdmobGAEvents::AdaptersInitialized);
            MediationAdapterConsent(className);
        }
    }
}

void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
    // Matches by part of the class name, so a full Java name ending in MobileAds is found. Other
    // adapters pass through without starting any load.
    if (AdapterClassname.find("MobileAds") != std::string::npos) {
        Logging::Log("ZB >> Admob consent is send");
        // Must come before the loads below: each of them returns at once while isAdmobInitialized
        // is false.
        isAdmobInitialized = true;
        isAdmobBannerInitialized = true;
        if (enableRewardedAds) LoadRewardedVideo();
        LoadSmallBanner();
        LoadMediumBanner();
        LoadInterstitial();
        LoadAppOpenAd();
    }
    Logging::Log("ZB >> AppLovin Consent is sent");
}

// ---- small banner -------------------------------------------------------------------------

void AdmobAdsManager::LoadSmallBanner() {
    // Every reason not to ask comes first: a banner already there, a request still on its way,
    // adverts off, or no connection. This makes the method cheap to call again, and
    // ShowSmallBanner relies on that.
    if (!isAdmobInitialized || IsSmallBannerReady() || smallBannerStatus == AdLoadingStatus::Loading ||
        noAds() || !reachable())
        return;
    Logging::Log("ZB >> Admob:smallBanner:LoadRequest");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::LoadSmallBanner_H_Ecpm);
    // Set before the request goes out, so a second call made before the answer arrives stops at
    // the test above.
    smallBannerStatus = AdLoadingStatus::Loading;
    LoadBannerAd(ADMOB_ID.ADMOB_BANNER_AD_ID);
}

void AdmobAdsManager::LoadBannerAd(const std::string& ID) {
    kv::adnet::AdNetwork* net = network();
    if (!net) return;
    // At most one small banner view is held. The old one is destroyed before its replacement is
    // created, so two never share the same place on screen.
    if (banner) DestroyBannerAd();
    banner = net->createBanner(ID, bannerSize, anchorOf(bannerPos));
    // The handlers are attached before load(), so that no event of this request can come before
    // there is someone to receive it.
    watchSmallBanner();
    // Counts requests sent, whatever their outcome; fills counts the answers that brought an
    // advert.
    ++smallCounts_.loads;
    banner->load(CreateAdRequest());
}

// Needs banner to be set. Each handler goes through onMainLoop, so the status, the flag and the
// counters change only on the main loop, whichever thread the network calls from.
void AdmobAdsManager::watchSmallBanner() {
    kv::adnet::BannerEvents& on = banner->events;
    on.loaded = onMainLoop<>([](AdmobAdsManager& m) {
        Logging::Log("ZB >> Admob:smallBanner:Loaded.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::SmallBannerLoaded_H_Ecpm);
        // Status and flag change together: the status feeds the load gate and the summary, while
        // the flag tells ShowSmallBanner that there is an advert to show.
        m.smallBannerStatus = AdLoadingStatus::Loaded;
        m.isSmallBannerLoaded = true;
        ++m.smallCounts_.fills;
    });
    on.failedToLoad = onMainLoop<AdError>([](AdmobAdsManager& m, const AdError& error) {
        Logging::Log("ZB >> Admob:smallBanner:NoInventory :: " + error.message);
        AdmobGA_Helper::GA_Log(AdmobGAEvents::SmallBannerNoInventory_H_Ecpm);
        m.smallBannerStatus = AdLoadingStatus::NoInventory;
        // The failed view stays in banner until the next load replaces it. That is why
        // ShowSmallBanner looks at the flag and the status as well as the pointer.
        m.isSmallBannerLoaded = false;
    });
    on.impression = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:smallBanner:Displayed");
        Logging::Log("ZB >> Admob:smallBanner:Displayed recorded an impression");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::SmallBannerDisplayed_H_Ecpm);
    });
    on.clicked = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:smallBanner : Click.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::SmallBannerClicked);
    });
    on.opened = onMainLoop<>([](AdmobAdsManager&) { Logging::Log("ZB >> Admob:smallBanner : Opening."); });
    on.closed = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:smallBanner : Closed.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::SmallBannerClosed_H_Ecpm);
    });
    on.paid = onMainLoop<AdValue>(
        [](AdmobAdsManager&, const AdValue& value) { paidLine("Banner ad received a paid event.", value); });
}

void AdmobAdsManager::DestroyBannerAd() {
    // May be called with no banner held, unlike the destroy methods of the full-screen formats,
    // which need an advert.
    if (!banner) return;
    Logging::Log("ZB >> Admob:smallBanner : Destroyed");
    banner->destroy();
    banner.reset();
}

void AdmobAdsManager::ShowSmallBanner(AdPosition) {
    if (!isAdmobBannerInitialized || !isAdmobInitialized || noAds()) return;
    try {
        // Without a connection the call ends here, even when a loaded banner is held; the attempt
        // is recorded as its own event.
        if (!reachable()) {
            AdmobGA_Helper::GA_Log(AdmobGAEvents::SmallBannerOflline);
            return;
        }
        Logging::Log("ZB >> Admob:smallBanner:ShowCall");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::ShowSmallBanner_H_Ecpm);
        // A view whose load failed holds no advert: showing it would show nothing for good, so
        // it is treated as none and loaded again.
        if (banner && (isSmallBannerLoaded || smallBannerStatus == AdLoadingStatus::Loading)) {
            Logging::Log("ZB >> Admob:smallBanner:Hide Previous");
            banner->hide();
            Logging::Log("ZB >> Admob:smallBanner:WillDisplay");
            banner->show();
            // The place always comes from bannerPos, so moving the banner means changing that
            // field before the show.
            banner->setPosition(anchorOf(bannerPos));
            // A view that is still loading is shown too, but not counted, so shows covers only
            // calls made with an advert in hand.
            if (isSmallBannerLoaded) ++smallCounts_.shows;
        } else {
            Logging::Log("ZB >> Admob:smallBanner: No Ad Loaded");
            // Starts a load and returns. The new view is not hidden after its load call, in
            // contrast to the medium banner.
            LoadSmallBanner();
        }
    } catch (const std::exception& e) {
        Logging::Log(std::string("Small Banner Error: ") + e.what());
    }
}

void AdmobAdsManager::HideSmallBannerEvent() {
    if (!banner) return;
    Logging::Log("ZB >> Admob:smallBanner:Hide");
    // Only hides: the view and its advert are kept, so the next ShowSmallBanner can use them
    // without a new request.
    banner->hide();
}

// ---- medium banner ------------------------------------------------------------------------

void AdmobAdsManager::LoadMediumBanner() {
    // The same gate as the small banner's, on the medium banner's own state, so one format can
    // load while the other is waiting or has failed.
    if (!isAdmobInitialized || IsMediumBannerReady() || mediumBannerStatus == AdLoadingStatus::Loading ||
        noAds() || !reachable())
        return;
    Logging::Log("ZB >> Admob:mediumBanner:LoadRequest");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::LoadMediumBanner_H_Ecpm);
    mediumBannerStatus = AdLoadingStatus::Loading;
    LoadMediumBannerAd(ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID);
}

void AdmobAdsManager::LoadMediumBannerAd(const std::string& ID) {
    kv::adnet::AdNetwork* net = network();
    if (!net) return;
    if (mediumbanner) DestroyMediumBannerAd();
    // The size is fixed to the medium rectangle; the _BannerSize setting applies to the small
    // banner only.
    mediumbanner = net->createBanner(ID, kv::adnet::AdSize::mediumRectangle(), anchorOf(mediumBannerPos));
    watchMediumBanner();
    ++mediumCounts_.loads;
    mediumbanner->load(CreateAdRequest());
    // Off screen until a placement shows it.
    mediumbanner->hide();
}

// Needs mediumbanner to be set, and must run before load() for the same reason as the small
// banner's handlers.
void AdmobAdsManager::watchMediumBanner() {
    kv::adnet::BannerEvents& on = mediumbanner->events;
    on.loaded = onMainLoop<>([](AdmobAdsManager& m) {
        Logging::Log("ZB >> Admob:mediumBanner:Loaded.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::MediumBannerLoaded_H_Ecpm);
        m.mediumBannerStatus = AdLoadingStatus::Loaded;
        m.isMediumBannerLoaded = true;
        ++m.mediumCounts_.fills;
    });
    on.failedToLoad = onMainLoop<AdError>([](AdmobAdsManager& m, const AdError& error) {
        Logging::Log("ZB >> Admob:mediumBanner:NoInventory :: " + error.message);
        AdmobGA_Helper::GA_Log(AdmobGAEvents::MediumBannerNoInventory_H_Ecpm);
        m.mediumBannerStatus = AdLoadingStatus::NoInventory;
        m.isMediumBannerLoaded = false;
    });
    on.impression = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:mediumBanner:Displayed");
        Logging::Log("ZB >> Admob:mediumBanner:Displayed recorded an impression");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::MediumBannerDisplayed_H_Ecpm);
    });
    on.clicked = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:mediumBanner : Click.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::MediumBannerClicked);
    });
    on.opened = onMainLoop<>([](AdmobAdsManager&) { Logging::Log("ZB >> Admob:mediumBanner : Opening."); });
    on.closed = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:mediumBanner : Closed.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::MediumBannerClosed_H_Ecpm);
    });
    on.paid = onMainLoop<AdValue>([](AdmobAdsManager&, const AdValue& value) {
        paidLine("mediumBanner received a paid event.", value);
    });
}

void AdmobAdsManager::DestroyMediumBannerAd() {
    if (!mediumbanner) return;
    Logging::Log("ZB >> Admob: Medium Banner Ad Destroyed.");
    mediumbanner->destroy();
    mediumbanner.reset();
}

void AdmobAdsManager::ShowMediumBanner(AdPosition) {
    if (!isAdmobBannerInitialized || !isAdmobInitialized || noAds()) return;
    try {
        if (!reachable()) return;
        Logging::Log("ZB >> Admob:MediumBanner:ShowCall");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::ShowMediumBanner_H_Ecpm);
        // A view still loading is accepted as well: show() undoes the hide() done at load time, so
        // the advert is no longer held off screen when it arrives. A failed view falls through to
        // a new load.
        if (mediumbanner && (isMediumBannerLoaded || mediumBannerStatus == AdLoadingStatus::Loading)) {
            Logging::Log("ZB >> Admob:MediumBanner:WillDisplay");
            mediumbanner->show();
            mediumbanner->setPosition(anchorOf(mediumBannerPos));
            if (isMediumBannerLoaded) ++mediumCounts_.shows;
        } else {
            Logging::Log("ZB >> Admob: MediumBanner: No Ad Loaded");
            LoadMediumBanner();
        }
    } catch (const std::exception& e) {
        Logging::Log(std::string("Medium Banner Error: ") + e.what());
    }
}

void AdmobAdsManager::HideMediumBannerEvent() {
    if (!mediumbanner) return;
    Logging::Log("ZB >> Admob:mediumbanner:Hide");
    mediumbanner->hide();
}

// ---- interstitial -------------------------------------------------------------------------

bool AdmobAdsManager::IsInterstitialAdReady() {
    // Holding an advert is not enough, because a used one stays in interstitialAd until the next
    // load. The advert itself says whether it can still be shown.
    return interstitialAd && interstitialAd->canShow();
}

void AdmobAdsManager::LoadInterstitial() {
    if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading || noAds() ||
        !reachable())
        return;
    Logging::Log("ZB >> Admob: inter ad :LoadRequest");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::LoadInterstitialHighAd);
    iAdStatus = AdLoadingStatus::Loading;
    LoadInterAd(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
}

void AdmobAdsManager::LoadInterAd(const std::string& ID) {
    kv::adnet::AdNetwork* net = network();
    if (!net) return;
    // When LoadInterstitial leads here, an advert still held is one that can no longer be shown,
    // as a showable one stops at its gate.
    if (interstitialAd) DestroyInterstitialAd();
    ++interCounts_.loads;
    net->loadInterstitial(ID, CreateAdRequest(), loadedOnMainLoop(&AdmobAdsManager::onInterstitialLoaded));
}

// Three outcomes: an error, an advert, or neither. The last is treated as a failure too, so the
// status leaves Loading in every case and a new request becomes possible.
void AdmobAdsManager::onInterstitialLoaded(std::shared_ptr<kv::adnet::InterstitialAd> ad,
                                           const AdError* error) {
    if (error) {
        iAdStatus = AdLoadingStatus::NoInventory;
        Logging::Log("ZB >> Admob:Interstitial Ad failed to load with error: " + error->message);
        AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstitialAdNoInventoryHigh);
    } else if (ad) {
        iAdStatus = AdLoadingStatus::Loaded;
        Logging::Log("ZB >> Admob:Interstitial Ad loaded.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstitialAdLoadedHigh);
        ++interCounts_.fills;
        interstitialAd = std::move(ad);
        // Uses the member, since ad is empty after the move. The handlers are attached before
        // anything can show the advert, because showing starts from interstitialAd.
        watchInterstitial(*interstitialAd);
    } else {
        iAdStatus = AdLoadingStatus::NoInventory;
        Logging::Log("ZB >> Admob:Interstitial Ad failed to load.");
    }
}

void AdmobAdsManager::watchInterstitial(kv::adnet::InterstitialAd& ad) {
    kv::adnet::FullScreenEvents& on = ad.events;
    on.opened = onMainLoop<>([](AdmobAdsManager& m) {
        // An opened advert is spent for the status, but the object is kept: its closed, click and
        // paid events are still to come. The next load destroys it.
        m.iAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZB >> Admob:Interstitial Ad open.");
    });
    on.closed = onMainLoop<>([](AdmobAdsManager& m) {
        m.iAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZB >> Admob: Interstitial Ad closed.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstitialAdClosed_High_ECPM);
    });
    on.impression = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:Interstitial Ad recorded an impression.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstitialAdDisplayedHigh);
    });
    on.clicked = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob:Interstitial Ad recorded a click.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstitialAdClicked);
    });
    // The status is left alone. That does not block a new request, since the load gate stops only
    // on Loading or on an advert that can still be shown.
    on.failedToShow = onMainLoop<AdError>([](AdmobAdsManager&, const AdError& error) {
        Logging::Log("ZB >> Admob:Interstitial Ad failed to show with error: " + error.message);
    });
    on.paid = onMainLoop<AdValue>([](AdmobAdsManager&, const AdValue& value) {
        paidLine("Interstitial ad received a paid event.", value);
    });
}

// Needs an advert to be held: the pointer is used without a test, and LoadInterAd checks it before
// calling.
void AdmobAdsManager::DestroyInterstitialAd() {
    Logging::Log("ZB >> Admob:Interstitial Ad Destroyed.");
    interstitialAd->destroy();
    interstitialAd.reset();
}

void AdmobAdsManager::ShowInterstitial() {
    if (!isAdmobInitialized || noAds()) return;
    if (reachable()) {
        Logging::Log("ZB >> Admob:iad:ShowCall");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::ShowInterstitialAdHigh);
    } else {
        // A held advert is shown even offline.
        Logging::Log("ZB >> Admob:iad:ShowCall:Offline");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::ShowInterstitialAdHigh_Offline);
    }
    // Ends without starting a load, unlike the banner methods; the caller has to ask for the next
    // advert with LoadInterstitial.
    if (!interstitialAd || !interstitialAd->canShow()) {
        Logging::Log("ZB >> Admob:Interstitial Ad No Inventory.");
        return;
    }
    Logging::Log("ZB >> Admob:iad:WillDisplay");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::InterstitialAdWillDisplayHigh);
    // Counts calls to show(). Whether the advert really appeared is told later by the impression
    // or failedToShow event.
    ++interCounts_.shows;
    interstitialAd->show();
}

// ---- rewarded -----------------------------------------------------------------------------

bool AdmobAdsManager::IsRewardedAdReady() {
    return rewardedAd && rewardedAd->canShow();
}

void AdmobAdsManager::LoadRewardedVideo() {
    if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading || noAds())
        return;
    if (!reachable()) return;
    Logging::Log("ZB >> Admob:rad:LoadRequest");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::LoadRewardedAd_H_Ecpm);
    LoadRewardedAd(ADMOB_ID.ADMOB_REWARDED_AD_ID);
    rAdStatus = AdLoadingStatus::Loading;
}

// An advert held at this point is given up before the request, so if the load then fails there is
// no rewarded advert at all.
void AdmobAdsManager::LoadRewardedAd(const std::string& ID) {
    kv::adnet::AdNetwork* net = network();
    if (!net) return;
    if (rewardedAd) DestroyRewardedlAd();
    ++rewardedCounts_.loads;
    net->loadRewarded(ID, CreateAdRequest(), loadedOnMainLoop(&AdmobAdsManager::onRewardedLoaded));
}

void AdmobAdsManager::onRewardedLoaded(std::shared_ptr<kv::adnet::RewardedAd> ad, const AdError* error) {
    if (error) {
        rAdStatus = AdLoadingStatus::NoInventory;
        Logging::Log("ZB >> Admob: Rewarded Ad failed to load with error: " + error->message);
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdNoInventory_H_ECPM);
    } else if (ad) {
        Logging::Log("ZB >> Admob: Rewarded Ad loaded.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdLoaded_H_Ecpm);
        rAdStatus = AdLoadingStatus::Loaded;
        ++rewardedCounts_.fills;
        rewardedAd = std::move(ad);
        // The handlers go on the advert now owned by the member; the reward itself is not among
        // them, as ShowRewardedVideo passes that handler to show().
        watchRewarded(*rewardedAd);
    } else {
        rAdStatus = AdLoadingStatus::NoInventory;
        Logging::Log("ZB >> Admob: Rewarded Ad failed to load.");
    }
}

void AdmobAdsManager::watchRewarded(kv::adnet::RewardedAd& ad) {
    kv::adnet::FullScreenEvents& on = ad.events;
    on.opened = onMainLoop<>([](AdmobAdsManager& m) {
        m.rAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZB >> Admob: Rewarded Ad opening.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdStarted_H_ECPM);
    });
    on.closed = onMainLoop<>([](AdmobAdsManager& m) {
        m.rAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZB >> Admob: Rewarded Ad closed.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdClosed_H_ECPM);
    });
    on.impression = onMainLoop<>([](AdmobAdsManager& m) {
        m.rAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("ZB >> Admob: Rewarded Ad recorded an impression.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdDisplayed_H_Ecpm);
    });
    on.clicked = onMainLoop<>([](AdmobAdsManager&) {
        Logging::Log("ZB >> Admob: Rewarded Ad recorded a click.");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdClicked);
    });
    on.failedToShow = onMainLoop<AdError>([](AdmobAdsManager&, const AdError& error) {
        Logging::Log("ZB >> Admob: Rewarded Ad failed to show with error: " + error.message);
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdFailedToShow);
    });
    on.paid = onMainLoop<AdValue>([](AdmobAdsManager&, const AdValue& value) {
        paidLine("Rewarded ad received a paid event.", value);
    });
}

// Needs rewardedAd to be set; LoadRewardedAd tests it first.
void AdmobAdsManager::DestroyRewardedlAd() {
    Logging::Log("ZB >> Admob: Rewarded Ad Destroyed.");
    rewardedAd->destroy();
    rewardedAd.reset();
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
    if (!isAdmobInitialized || noAds()) return;
    // Stricter than the interstitial: offline, a held rewarded advert is not shown, and the
    // delegate given is neither stored nor called.
    if (!reachable()) {
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardOFline);
        return;
    }
    Logging::Log("ZB >> Admob:rad:ShowCall");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::ShowRewardedAd_H_Ecpm);
    // Stored before show(), so the reward handler finds it whenever it runs. There is one slot: a
    // later call that gets this far replaces the earlier delegate.
    NotifyReward = std::move(_delegate);
    if (!rewardedAd || !rewardedAd->canShow()) {
        Logging::Log("ZB >> Admob: Rewarded Ad No Inventory.");
        return;
    }
    Logging::Log("ZB >> Admob: Rewarded Ad WillDisplay.");
    AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdWillDisplay_H_Ecpm);
    ++rewardedCounts_.shows;
    rewardedAd->show(onMainLoop<kv::adnet::Reward>([](AdmobAdsManager& m, const kv::adnet::Reward&) {
        // What the player gets is the caller's to decide; the network's reward kind is not used.
        Logging::Log("ZB >> give reward to user after watching Rewarded Ad");
        AdmobGA_Helper::GA_Log(AdmobGAEvents::RewardedAdReward_H_ECPM);
        ++m.rewardedCounts_.rewards;
        // The delegate may be empty; the reward is then still logged and counted. It runs on the
        // main loop, so it may touch game objects.
        if (m.NotifyReward) m.NotifyReward();
    }));
}

bool AdmobAdsManager::IsFullScreenAdShowing() {
    kv::adnet::AdNetwork* net = network();
    // With no network the answer is false, so callers need no separate test for devices without
    // adverts.
    return net && net->presenting();
}

void AdmobAdsManager::ShowRewardedAd() {
    // The delegate is kept in NotifyReward after this call returns, so it holds a Ref and tests it
    // before use in place of a bare this.
    ShowRewardedVideo([self = kv::Ref<AdmobAdsManager>(this)] {
        if (self) self->GiveReward();
    });
}

void AdmobAdsManager::GiveReward() {
    Logging::Log("ZB >> Admob: Rewarded Ad granted a reward: ");
}

// ---- app-open -----------------------------------------------------------------------------

bool AdmobAdsManager::appOpenAvailable() const {
    // The order matters: the expiry time is read only when an advert is held. The comparison is
    // strict, so at the very second of expiry the advert no longer counts as available.
    return appOpenAd && appOpenAd->canShow() &&
           secondsOf(kv::Device::of(engine()).now()) < secondsOf(appOpenExpireTime);
}

void AdmobAdsManager::LoadAppOpenAd() {
    // An expired advert does not stop a load, because appOpenAvailable() is false for it;
    // LoadOpenAd then destroys it and asks for a fresh one.
    if (!isAdmobInitialized || appOpenAvailable() || noAds() || !reachable()) return;
    Logging::Log("ZB >> Admob: AppOpen Ad : LoadRequest");
    LoadOpenAd(ADMOB_ID.ADMOB_AppOpen_AD_ID);
}

void AdmobAdsManager::LoadOpenAd(const std::string& ID) {
    kv::adnet::AdNetwork* net = network();
    if (!net) return;
    if (appOpenAd) DestroyAppOpenAd();
    ++appOpenCounts_.loads;
    appOpenStatus_ = AdLoadingStatus::Loading;
    // The advert is requested for landscape-left whatever way the device is held.
    net->loadAppOpen(ID, kv::adnet::ScreenOrientation::LandscapeLeft, CreateAdRequest(),
                     loadedOnMainLoop(&AdmobAdsManager::onAppOpenLoaded));
}

// On either failure appOpenAd stays as LoadOpenAd left it, empty, and the expiry time is not
// touched.
void AdmobAdsManager::onAppOpenLoaded(std::shared_ptr<kv::adnet::AppOpenAd> ad, const AdError* error) {
    if (error) {
        appOpenStatus_ = AdLoadingStatus::NoInventory;
        Logging::Log("ZB >> Admob: AppOpen Ad : failed to load with error: " + error->message);
        return;
    }
    if (!ad) {
        appOpenStatus_ = AdLoadingStatus::NoInventory;
        Logging::Log("ZB >> Admob: AppOpen Ad : failed to load : ");
        return;
    }
    Logging::Log("ZB >> Admob: AppOpen Ad : loaded. Please background the app and return.");
    appOpenStatus_ = AdLoadingStatus::Loaded;
    ++appOpenCounts_.fills;
    appOpenAd = std::move(ad);
    // The lifetime runs from the advert's arrival, not from the request. Going through seconds
    // makes the carry come out right: arriving at 23:59:50 with a timeout of 20 would give
    // 00:00:10 on the next day.
    appOpenExpireTime = dateTimeOf(secondsOf(kv::Device::of(engine()).now()) + APPOPEN_TIMEOUT);
    watchAppOpen(*appOpenAd);
}

void AdmobAdsManager::watchAppOpen(kv::adnet::AppOpenAd& ad) {
    kv::adnet::FullScreenEvents& on = ad.events;
    on.opened = onMainLoop<>([](AdmobAdsManager& m) {
        m.appOpenStatus_ = AdLoadingStatus::NotLoaded;
        Logging::Log("ZB >> Admob: AppOpen Ad : opened : ");
    });
    on.closed = onMainLoop<>([](AdmobAdsManager&) { Logging::Log("ZB >> Admob: AppOpen Ad : closed : "); });
    on.impression = onMainLoop<>(
        [](AdmobAdsManager&) { Logging::Log("ZB >> Admob: App open ad recorded an impression : "); });
    on.clicked =
        onMainLoop<>([](AdmobAdsManager&) { Logging::Log("ZB >> Admob: App open ad recorded a click : "); });
    on.failedToShow = onMainLoop<AdError>([](AdmobAdsManager&, const AdError& error) {
        Logging::Log("ZB >> Admob: App open ad failed to show with error: " + error.message);
    });
    on.paid = onMainLoop<AdValue>([](AdmobAdsManager&, const AdValue& value) {
        paidLine("App open ad received a paid event.", value);
    });
}

// Needs appOpenAd to be set. The expiry time is left as it is, which does no harm because it is
// read only while an advert is held.
void AdmobAdsManager::DestroyAppOpenAd() {
    appOpenAd->destroy();
    appOpenAd.reset();
}

void AdmobAdsManager::ShowAppOpenAd() {
    if (!isAdmobInitialized || noAds() || !reachable()) return;
    Logging::Log("ZB >> Admob: AppOpen Ad:ShowCall");
    // Covers three cases with one answer: no advert, one already used, and one past its expiry.
    // None of them starts a load.
    if (!appOpenAvailable()) {
        Logging::Log("ZB >> Admob: AppOpen Ad: No Ad Loaded");
        return;
    }
    Logging::Log("ZB >> Admob: AppOpen Ad:WillDisplay");
    ++appOpenCounts_.shows;
    appOpenAd->show();
}

void AdmobAdsManager::OnAppStateChanged(AppState state) {
    const bool foreground = state == AppState::Foreground;
    Logging::Log(std::string("App State is ") + (foreground ? "Foreground" : "Background"));
    // The show waits for the next frame instead of running inside the state-change call. Going to
    // the background queues a task too, but that task does nothing.
    queueToNextFrame([this, foreground] {
        if (foreground) ShowAppOpenAd();
    });
}

// ---- summary ------------------------------------------------------------------------------

namespace {
nlohmann::json formatSummary(AdLoadingStatus status, int loads, int fills, int shows, const int* rewards) {
    nlohmann::json f{{"status", statusName(status)}, {"loads", loads}, {"fills", fills}, {"shows", shows}};
    // The key is present only for a format that has rewards; null leaves it out, which differs
    // from a count of 0.
    if (rewards) f["rewards"] = *rewards;
    return f;
}
}  // namespace

// Gives the same keys as summary(), with every count at 0, and reads no member. A format added to
// one must be added to the other, or readers would see two shapes.
nlohmann::json AdmobAdsManager::absentSummary() {
    const int none = 0;
    const auto idle = AdLoadingStatus::NotLoaded;
    // The JSON library turns a braced list into an object when each entry is a pair that begins
    // with a string; an entry of another form would make the whole result an array.
    return {{"status", "NoAds"},
            {"small_banner", formatSummary(idle, 0, 0, 0, nullptr)},
            {"medium_banner", formatSummary(idle, 0, 0, 0, nullptr)},
            {"interstitial", formatSummary(idle, 0, 0, 0, nullptr)},
            {"rewarded", formatSummary(idle, 0, 0, 0, &none)},
            {"app_open", formatSummary(idle, 0, 0, 0, nullptr)}};
}

// The counters are plain fields that the event handlers change on the main loop, so this should be
// called there as well.
nlohmann::json AdmobAdsManager::summary() const {
    auto format = [](AdLoadingStatus status, const Counts& c, bool rewards) {
        nlohmann::json f{
            {"status", statusName(status)}, {"loads", c.loads}, {"fills", c.fills}, {"shows", c.shows}};
        if (rewards) f["rewards"] = c.rewards;
        return f;
    };
    // Anything other than Ads is reported as NoAds. Each status is loaded on its own, so the
    // values are read one after another and not as one snapshot.
    return {{"status", adsStatus.load() == AdType::Ads ? "Ads" : "NoAds"},
            {"small_banner", format(smallBannerStatus.load(), smallCounts_, false)},
            {"medium_banner", format(mediumBannerStatus.load(), mediumCounts_, false)},
            {"interstitial", format(iAdStatus.load(), interCounts_, false)},
            {"rewarded", format(rAdStatus.load(), rewardedCounts_, true)},
            {"app_open", format(appOpenStatus_, appOpenCounts_, false)}};
}
