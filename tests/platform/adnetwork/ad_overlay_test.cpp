// The test adverts on screen: banners at their anchors, the full-screen advert over a game button
// that it keeps from being pressed, the rewarded countdown, and the close button the player taps.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/adnetwork/ad_network.h"
#include "platform/adnetwork/ad_overlay.h"
#include "platform/audio/audio_system.h"
#include "platform/consent/consent_service.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/ui/support/ui_world.h"

namespace kv::adnet {
namespace {

// A game with one button in the middle of a 1280 by 720 screen, and the advert overlay above it.
// Time passes only through frame(), so each test decides exactly how long loads and countdowns
// have run. Tap positions count from the bottom left corner.
struct OverlayWorld : test::UiWorld {
    OverlayWorld() : UiWorld({1280, 720}, {}, /*withInput=*/true) {
        log::setConsoleEnabled(false);
        installAudio(engine, true);
        network = &AdNetwork::install(engine, {.seed = 2, .watchToEnd = false});
        overlay = engine.persistentScene().createObject("Ad Overlay")->addComponent<AdOverlay>();
        GameObject* game = canvas("Game", 0);
        play = button("Play", game, {0.5f, 0.5f}, {300, 120}, {0, 0});
        // The listener keeps a pointer to this world, so the world must stay where it was built
        // for as long as the button lives.
        play->onClick.addListener([this] { ++plays; });
        frame();
    }
    void seconds(double s) {
        // A second is 60 frames. Adding a half rounds to the nearest frame, so a product that
        // falls just short of a whole number does not lose one: 5.1 s gives 306 frames.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) frame();
    }
    void tapAt(glm::vec2 at) {
        input->script().tap(at);
        // The tap is only queued above; these frames let it play out and let the callbacks it
        // posts to the main loop run.
        for (int i = 0; i < 6; ++i) frame();
    }
    AdNetwork* network = nullptr;
    AdOverlay* overlay = nullptr;
    Button* play = nullptr;
    int plays = 0;
};

TEST(AdOverlay, BannersShowOnlyWhileLoadedAndVisible) {
    OverlayWorld w;
    auto small = w.network->createBanner("s", AdSize::banner(), AdAnchor::BottomLeft);
    auto medium = w.network->createBanner("m", AdSize::mediumRectangle(), AdAnchor::BottomRight);
    small->load({});
    medium->load({});
    // Hidden before its advert arrives, the banner must stay hidden once loaded, which is why only
    // one is counted after two seconds.
    medium->hide();
    EXPECT_EQ(w.overlay->bannersShown(), 0) << "nothing before an advert arrives";
    w.seconds(2.0);
    EXPECT_EQ(w.overlay->bannersShown(), 1);
    // Showing it again needs no second load; the advert that arrived while it was hidden appears
    // at once.
    medium->show();
    w.frame();
    EXPECT_EQ(w.overlay->bannersShown(), 2);
    small->destroy();
    w.frame();
    EXPECT_EQ(w.overlay->bannersShown(), 1);
    // A banner is not a button of the game: a tap on it is the banner's click.
    std::vector<std::string> clicks;
    // The event only posts, so the list changes on the main loop, between the frames the test
    // steps through.
    medium->events.clicked = [&] { w.engine.mainLoop().post([&] { clicks.push_back("clicked"); }); };
    // The medium rectangle is 300 by 250 and sits in the bottom right corner, so its middle is 150
    // in from the right and 125 up.
    w.tapAt({1280.0f - 150.0f, 125.0f});
    EXPECT_EQ(clicks, std::vector<std::string>{"clicked"});
}

// The consent form is the device's own sheet: nothing of an advert may lie over it or take its taps.
TEST(AdOverlay, TheConsentFormStandsOverTheBanners) {
    OverlayWorld w;
    auto banner = w.network->createBanner("s", AdSize::banner(), AdAnchor::BottomLeft);
    int clicks = 0;
    banner->events.clicked = [&] { w.engine.mainLoop().post([&] { ++clicks; }); };
    banner->load({});
    w.seconds(2.0);
    ASSERT_EQ(w.overlay->bannersShown(), 1);

    consent::ConsentService& service = consent::ConsentService::install(w.engine, {});
    // Atomic because the callback sets it directly, without going through the main loop, while the
    // test polls it.
    std::atomic<bool> updated{false};
    service.requestConsentInfoUpdate({}, [&](const consent::FormError*) { updated = true; });
    // At most 300 frames, five seconds, so an answer that never comes cannot hang the test.
    for (int i = 0; i < 300 && !updated; ++i) w.frame();
    std::shared_ptr<consent::ConsentForm> form;
    std::atomic<bool> loaded{false};
    service.loadConsentForm([&](std::shared_ptr<consent::ConsentForm> f, const consent::FormError*) {
        // The form is captured by value to keep it alive until the post runs. It is stored before
        // the flag is set, so the wait below cannot end with an empty form.
        w.engine.mainLoop().post([&, f] {
            form = f;
            loaded = true;
        });
    });
    for (int i = 0; i < 300 && !loaded; ++i) w.frame();
    ASSERT_TRUE(form);
    form->show([](const consent::FormError*) {});
    w.frame();
    ASSERT_TRUE(service.formOverlay());

    // The middle of the 320 by 50 banner in the bottom left corner.
    const glm::vec2 onTheBanner{160.0f, 25.0f};
    w.tapAt(onTheBanner);
    EXPECT_EQ(clicks, 0) << "the form's dimming takes the tap";
    service.answer(false);
    w.seconds(1.0);
    ASSERT_FALSE(service.formOverlay());
    w.tapAt(onTheBanner);
    // The same spot now counts, which shows that the earlier tap was lost to the form and not to a
    // wrong position.
    EXPECT_EQ(clicks, 1) << "with the form gone the banner is the player's again";
}

TEST(AdOverlay, AFullScreenAdvertHoldsTheInputUntilThePlayerClosesIt) {
    OverlayWorld w;
    std::shared_ptr<RewardedAd> ad;
    w.network->loadRewarded("r", {}, [&](std::shared_ptr<RewardedAd> a, const AdError*) {
        w.engine.mainLoop().post([&ad, a] { ad = a; });
    });
    w.seconds(2.0);
    ASSERT_TRUE(ad);
    const glm::vec2 middle{640.0f, 360.0f};
    w.tapAt(middle);
    // Proves that the tap position hits the button, so the unchanged count under the advert means
    // something.
    EXPECT_EQ(w.plays, 1) << "the game's button works before the advert";
    bool earned = false;
    ad->show([&](const Reward&) { w.engine.mainLoop().post([&] { earned = true; }); });
    w.frame();
    EXPECT_TRUE(w.overlay->fullScreenShown());
    EXPECT_EQ(w.overlay->countdownText()->text(), "Reward in 8 s");
    EXPECT_FALSE(w.overlay->closeButtonShown());
    // This tap also takes six frames of the countdown.
    w.tapAt(middle);
    EXPECT_EQ(w.plays, 1) << "a tap on the advert never reaches the game";
    w.seconds(3.0);
    // About 3.1 s have run by now, counting the frames of the show and the tap; the 4.9 s left are
    // shown rounded up to 5.
    EXPECT_EQ(w.overlay->countdownText()->text(), "Reward in 5 s");
    // Brings the total to about 8.2 s, just past the eight the reward needs.
    w.seconds(5.1);
    EXPECT_TRUE(earned);
    EXPECT_EQ(w.overlay->countdownText()->text(), "Reward earned");
    ASSERT_TRUE(w.overlay->closeButtonShown());
    w.seconds(10.0);
    EXPECT_TRUE(w.overlay->fullScreenShown()) << "it waits for the player";
    w.tapAt({1280.0f - 62.0f, 720.0f - 86.0f});  // the close button, top right
    EXPECT_FALSE(w.overlay->fullScreenShown());
    // The overlay and the network must both let go: a picture gone while the network still
    // presents would be only half closed.
    EXPECT_EQ(w.network->presenting(), nullptr);
    w.tapAt(middle);
    EXPECT_EQ(w.plays, 2) << "the game has its input back";
}

// Counts the Back presses the game sees, frame by frame, as every screen's Back rule reads them.
class BackWatcher : public Component {
  public:
    int seen = 0;
    void Update() override {
        // Counts frames in which a press is visible, so one press must count once, however many
        // frames follow.
        if (InputSystem::of(engine()).backPressed()) ++seen;
    }
};

// A full-screen advert takes the Back key: before its close button shows the key does nothing at
// all, once it shows the key closes the advert; the game beneath hears neither press.
TEST(AdOverlay, AFullScreenAdvertTakesTheBackKey) {
    struct Case {
        const char* name;
        FullScreenKind kind;
        double closeAfter;  // when its close button shows
    };
    const Case cases[] = {{"interstitial", FullScreenKind::Interstitial, 1.5},
                          {"app open", FullScreenKind::AppOpen, 1.5},
                          {"rewarded", FullScreenKind::Rewarded, 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each kind, so no advert, press or count carries over.
        OverlayWorld w;
        auto* watcher = w.engine.persistentScene().createObject("Game Back")->addComponent<BackWatcher>();
        std::shared_ptr<FullScreenAd> ad;
        // Showing a rewarded advert takes a reward callback and the other kinds take none, so the
        // call is wrapped while the exact type is still known.
        std::function<void()> show;
        // Generic so that each kind keeps its own type; through the base pointer the choice below
        // could not be made at compile time.
        auto keep = [&](auto a) {
            w.engine.mainLoop().post([&ad, &show, a] {
                ad = a;
                if constexpr (std::is_same_v<decltype(a), std::shared_ptr<RewardedAd>>)
                    show = [a] { a->show([](const Reward&) {}); };
                else
                    show = [a] { a->show(); };
            });
        };
        if (c.kind == FullScreenKind::Interstitial)
            w.network->loadInterstitial("i", {},
                                        [&](std::shared_ptr<InterstitialAd> a, const AdError*) { keep(a); });
        else if (c.kind == FullScreenKind::AppOpen)
            w.network->loadAppOpen("a", ScreenOrientation::LandscapeLeft, {},
                                   [&](std::shared_ptr<AppOpenAd> a, const AdError*) { keep(a); });
        else
            w.network->loadRewarded("r", {}, [&](std::shared_ptr<RewardedAd> a, const AdError*) { keep(a); });
        w.seconds(2.0);
        ASSERT_TRUE(ad && show);
        show();
        w.frame();
        ASSERT_TRUE(w.overlay->fullScreenShown());
        w.input->script().back();
        // Half a second is well short of the earliest close button, at 1.5 s.
        w.seconds(0.5);
        EXPECT_TRUE(w.overlay->fullScreenShown()) << "no close button yet: the key does nothing";
        // Added to the half second already gone, this passes the moment the button shows: 2 s
        // against 1.5, or 8.5 against 8.
        w.seconds(c.closeAfter);
        ASSERT_TRUE(w.overlay->closeButtonShown());
        w.input->script().back();
        // A single frame, so the count is read in the very frame the press arrives, when a leak to
        // the game would show.
        w.frame();
        EXPECT_EQ(watcher->seen, 0) << "the press that closes the advert is the advert's";
        // Gives the advert time to close, and would also catch the press reaching the game late,
        // after the advert has gone.
        w.seconds(0.5);
        EXPECT_FALSE(w.overlay->fullScreenShown());
        EXPECT_EQ(w.network->presenting(), nullptr);
        EXPECT_EQ(watcher->seen, 0) << "no press reached the game while the advert was up";
        // Without this last press a watcher that never heard anything would pass the checks above.
        w.input->script().back();
        w.frame();
        w.frame();
        EXPECT_EQ(watcher->seen, 1) << "the key is the game's again";
    }
}

}  // namespace
}  // namespace kv::adnet
