// Ad placements: what each one calls when its host is switched on or off (or its handler is bound),
// online and offline, and with no ad service at all.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/BannerAdz.h"
#include "ads/Load_Inter_Ostrik.h"
#include "ads/Loadinterstail.h"
#include "ads/ShowMediumRectangle.h"
#include "ads/Show_Admob_InterstitialAd.h"
#include "ads/Show_Inter_Ostrik.h"
#include "ads/support/fake_ad_service.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"

namespace {

using Calls = FakeAdService::Calls;

// A headless engine with a device, a loaded scene and, if asked for, a fake ad service that counts
// calls. The raw pointers are borrowed: the engine owns what they point to, so they are good for
// as long as this world lives. Without a service the pointer stays null, and tests must check it
// before reading counters.
struct PlacementWorld {
    explicit PlacementWorld(bool withService = true) {
        kv::log::setConsoleEnabled(false);
        device = &engine.services().provide(std::make_unique<kv::Device>());
        engine.registerScene("Menu", [](kv::Scene&) {});
        engine.loadSceneNow("Menu");
        if (withService) {
            kv::GameObject* holder = engine.createObject("AdService");
            service = holder->addComponent<FakeAdService>();
            engine.dontDestroyOnLoad(holder);
        }
        // One frame lets the scene and the service start up before a placement is made.
        engine.runFrame(1.0 / 60.0);
    }
    // A panel carrying the placement, off as scenes build their panels.
    template <typename Placement>
    Placement& host() {
        panel = engine.createObject("Panel");
        // Switched off before the placement is added, so that the component does not see itself
        // enabled during setup. The first setActive(true) in a test is then a real change from off
        // to on.
        panel->setActive(false);
        auto* placement = panel->addComponent<Placement>();
        engine.runFrame(1.0 / 60.0);
        return *placement;
    }
    // Changes what the device reports and nothing else; no frame is run, so a placement sees it at
    // its next switch or handler call.
    void network(bool up) {
        device->setReachability(up ? kv::NetworkReachability::ReachableViaLocalAreaNetwork
                                   : kv::NetworkReachability::NotReachable);
    }
    int total() const { return service ? service->calls.total() : 0; }

    kv::Engine engine{kv::EngineConfig{.headless = true}};
    kv::Device* device = nullptr;
    FakeAdService* service = nullptr;
    kv::GameObject* panel = nullptr;
};

// What the test does to the placement: show its panel, hide it, or call its handler directly.
enum class Act { On, Off, Handler };

TEST(AdPlacements, WhatEachPlacementCallsOnlineAndOffline) {
    struct Case {
        const char* name;
        std::function<void(PlacementWorld&)> place;
        Act act;
        bool online;
        int Calls::*expected;  // nullptr: no call at all
    };
    // Turns a placement type into a function that builds its host in a given world. The type
    // travels inside a std::type_identity value, because a generic lambda deduces its types from
    // arguments. This lets placements of different types share one table.
    auto put = [](auto tag) {
        using P = typename decltype(tag)::type;
        return [](PlacementWorld& w) { w.host<P>(); };
    };
    auto loadI = put(std::type_identity<Loadinterstail>{});
    auto showI = put(std::type_identity<Show_Inter_Ostrik>{});
    auto loadOnFail = put(std::type_identity<Load_Inter_Ostrik>{});
    auto showAdmob = put(std::type_identity<Show_Admob_InterstitialAd>{});
    auto bannerAdz = put(std::type_identity<BannerAdz>{});
    auto medium = put(std::type_identity<ShowMediumRectangle>{});
    const Case cases[] = {
        {"Loadinterstail on", loadI, Act::On, true, &Calls::loadInterstitial},
        {"Loadinterstail on offline", loadI, Act::On, false, nullptr},
        {"Loadinterstail off", loadI, Act::Off, true, nullptr},
        {"Show_Inter_Ostrik on", showI, Act::On, true, &Calls::showInterstitial},
        {"Show_Inter_Ostrik on offline", showI, Act::On, false, nullptr},
        {"Show_Inter_Ostrik off", showI, Act::Off, true, nullptr},
        {"Load_Inter_Ostrik on", loadOnFail, Act::On, true, nullptr},
        {"Load_Inter_Ostrik off", loadOnFail, Act::Off, true, nullptr},
        {"Load_Inter_Ostrik handler", loadOnFail, Act::Handler, true, &Calls::loadInterstitial},
        {"Load_Inter_Ostrik handler offline", loadOnFail, Act::Handler, false, nullptr},
        {"Show_Admob_InterstitialAd on", showAdmob, Act::On, true, &Calls::showInterstitial},
        {"Show_Admob_InterstitialAd on offline", showAdmob, Act::On, false, nullptr},
        {"Show_Admob_InterstitialAd off", showAdmob, Act::Off, true, &Calls::loadInterstitial},
        {"Show_Admob_InterstitialAd off offline", showAdmob, Act::Off, false, nullptr},
        {"BannerAdz on", bannerAdz, Act::On, true, &Calls::showSmallBanner},
        {"BannerAdz on offline", bannerAdz, Act::On, false, nullptr},
        {"BannerAdz off: the banner stays up", bannerAdz, Act::Off, true, nullptr},
        {"ShowMediumRectangle on", medium, Act::On, true, &Calls::showMediumBanner},
        {"ShowMediumRectangle on offline", medium, Act::On, false, nullptr},
        {"ShowMediumRectangle off", medium, Act::Off, true, &Calls::hideMediumBanner},
        {"ShowMediumRectangle off offline: still hidden", medium, Act::Off, false, &Calls::hideMediumBanner},
    };
    // Runs the table twice, with the service and without, in a new world each time. Neither
    // counters nor panel state carry over from one case to the next.
    for (bool withService : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withService ? "" : ", no ad service"));
            PlacementWorld world(withService);
            c.place(world);
            // Switching off needs a panel that is on. Showing it may itself call the service, as
            // Show_Admob_InterstitialAd does, so the counters are cleared and the switch off is
            // counted alone. This comes before the network is set, so the case's own network state
            // applies to the act being tested.
            if (c.act == Act::Off) {
                world.panel->setActive(true);
                if (world.service) world.service->calls = {};
            }
            world.network(c.online);
            switch (c.act) {
                case Act::On:
                    world.panel->setActive(true);
                    break;
                case Act::Off:
                    world.panel->setActive(false);
                    break;
                case Act::Handler:
                    // Bound to a button on the shown panel.
                    world.panel->setActive(true);
                    // Showing this panel makes no call, as the "Load_Inter_Ostrik on" case checks,
                    // so the one call expected here comes from the handler.
                    world.panel->getComponent<Load_Inter_Ostrik>()->Load_AD_OnFail();
                    break;
            }
            if (!withService) {
                // With no service there are no counters and total() gives 0. What this pass
                // exercises is the placement going through the switch with nothing to call.
                EXPECT_EQ(world.total(), 0);
                continue;
            }
            // The total and the named counter are checked together: one call overall, and that one
            // the expected call. A placement that made a second, different call would fail on the
            // total.
            EXPECT_EQ(world.total(), c.expected ? 1 : 0);
            if (c.expected) {
                EXPECT_EQ(world.service->calls.*c.expected, 1);
            }
        }
    }
}

TEST(AdPlacements, AnInterstitialPanelLoadsOnlyWhenItGoesOffWithTheNetworkBack) {
    PlacementWorld world;
    world.host<Show_Admob_InterstitialAd>();
    world.network(false);
    world.panel->setActive(true);
    world.panel->setActive(false);
    // Both switches happened offline, and neither the show nor the load was attempted.
    EXPECT_EQ(world.total(), 0);
    world.network(true);
    world.panel->setActive(true);
    world.panel->setActive(false);
    // The counters are not cleared in between, so one of each means the offline round was not made
    // up for later: the show comes from the switch on with the network back, the load from the
    // switch off.
    EXPECT_EQ(world.service->calls.showInterstitial, 1);
    EXPECT_EQ(world.service->calls.loadInterstitial, 1);
    // Every switch counts: no pacing between interstitials.
    world.panel->setActive(true);
    EXPECT_EQ(world.service->calls.showInterstitial, 2);
}

}  // namespace
