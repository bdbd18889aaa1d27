// The main menu: the game's name, play (the hub after 8 s) and tap-to-run (straight to the pre-run
// screen), the shop, counters, settings, the free-coins video, the exit confirmation.
#include "ads/PrivacyOptions.h"
#include "goals/tutorial.h"
#include "menus/CharacterSelection.h"
#include "menus/LoadingScreen.h"
#include "menus/ShopManager.h"
#include "menus/rewarded_offer_panels.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ads/ad_scene_data.h"
#include "scenes/menu/back_key_panels.h"
#include "scenes/menu/best_runs_panel.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/menu/shop_canvas.h"
#include "scenes/menu/street_corner.h"
#include "widgets/back_key.h"
#include "widgets/link_notice.h"
#include "widgets/looks.h"
#include "widgets/settings_rows.h"

namespace menu_scenes {

using namespace widgets;

namespace {

// Builds the loading bar and gives back two things: the loader, to be shown or hidden as a whole,
// and through the reference its fill image, whose amount is the progress. It starts hidden and
// empty.
kv::GameObject& makeBar(kv::GameObject& parent, kv::Image*& fill) {
    kv::GameObject& loader = makeRect(parent, "Loader", {0.5f, 0.0f}, {560.0f, 90.0f}, {0.0f, 40.0f});
    makeText(loader, "Caption", {0.5f, 1.0f}, {560.0f, 40.0f}, {0.0f, 0.0f}, 28.0f, "Loading...",
             kv::TextAnchor::MiddleCenter, true);
    kv::GameObject& track = makeRect(loader, "Track", {0.5f, 0.0f}, {560.0f, 30.0f}, {0.0f, 6.0f});
    auto* back = track.addComponent<kv::Image>();
    back->setSprite(kv::Sprite::roundedRect(14.0f, kv::colors::hex(0x0B1020, 0.8f)));
    kv::GameObject& bar = makeRect(track, "Bar", {0.5f, 0.5f}, {0.0f, 0.0f});
    // The bar covers the whole track from the start; the horizontal fill then decides how much of
    // it is drawn, so the rounded sprite is not squeezed at low values.
    bar.getComponent<kv::RectTransform>()->stretchToParent();
    fill = bar.addComponent<kv::Image>();
    fill->setSprite(kv::Sprite::roundedRect(14.0f, palette::gold));
    fill->type = kv::ImageType::Filled;
    fill->fillMethod = kv::FillMethod::Horizontal;
    fill->setFillAmount(0.0f);
    loader.setActive(false);
    return loader;
}

}  // namespace

void buildMainMenu(kv::Scene& scene) {
    buildMainMenuOn(scene, Backdrop::Street);
}

// Builds the menu from back to front: the backdrop, the shop, the buttons, then the panels over
// them. The LoadingScreen on the root is the hub of it: widgets it must change are stored in its
// fields, and most presses call back into its methods. The Back key's rule comes last because it
// needs the finished panels and their close buttons.
void buildMainMenuOn(kv::Scene& scene, Backdrop backdrop) {
    kv::GameObject* runners = nullptr;
    // Stays null on the plain backdrop, which has no traffic; the reduced-motion buttons then get
    // no second listener below.
    PassingTraffic* traffic = nullptr;
    if (backdrop == Backdrop::Street) {
        const StreetCorner corner = makeStreetCorner(scene, kMenuCorner, true);
        runners = corner.runners;
        traffic = corner.traffic;
    } else {
        makeBackdrop(scene, kv::colors::hex(0x8CC8F0), kv::colors::hex(0x5FA35A), true);
        runners = &makeStandingRunners(scene, {2.1f, 0.0f, 5.0f}, 200.0f);
    }
    makeMenuMusic(scene);
    // The shop is fetched before the menu is wired, since its panel and manager go into the menu's
    // fields and into the Back key's rule.
    const ShopParts shop = ensureShop(scene);
    // The settings link to the store and the maker's page.
    widgets::ensureLinkNotice(scene);

    kv::GameObject& root = makeCanvas(scene, "Menu", 0);
    auto* menu = root.addComponent<LoadingScreen>();
    // Everything the menu shows, in one group that steps aside while the shop is open over it.
    kv::GameObject& canvas = makeLayer(root, "Content", kv::colors::clear);
    // The content layer has a full-screen image even though it is clear, so it must let presses
    // through. The dimming layers further down keep theirs as a target, which is how they shield
    // the menu.
    canvas.getComponent<kv::Image>()->raycastTarget = false;
    // This sits on the root and not on the content it hides: the root stays active while the
    // content is off, so the content can be brought back when the shop closes.
    auto* aside = root.addComponent<HideWhileShopOpen>();
    aside->content = &canvas;
    aside->stand = runners;
    aside->shopPanel = shop.panel;
    // The shop's manager may be missing, and the coin panel is then left null.
    aside->coinPanel = shop.shop ? shop.shop->Buycoinspanel.get() : nullptr;
    menu->StartFirstAid = kStartFirstAid;
    menu->storePageUrl = kStorePageUrl;
    menu->developerPageUrl = kDeveloperPageUrl;
    menu->blinkPromptOnStart = true;
    menu->CanvasShop = shop.panel;
    menu->shopmanager = shop.shop;
    menu->ToggleButtononImage = toggleOnLook();
    menu->ToggleButtonoffImage = toggleOffLook();

    // A dark backing, so the name and the line under it read over the street's bright houses.
    kv::GameObject& titleBacking =
        makeRect(canvas, "Title backing", {0.0f, 1.0f}, {476.0f, 160.0f}, {24.0f, -18.0f});
    auto* backing = titleBacking.addComponent<kv::Image>();
    backing->setSprite(kv::Sprite::roundedRect(kCorner, palette::hudBacking));
    backing->raycastTarget = false;
    // Sized so the name ends well short of the counters on a 4:3 screen, where they come closest.
    makeText(canvas, "Title shadow", {0.0f, 1.0f}, {640.0f, 110.0f}, {44.0f, -34.0f}, 84.0f, "KESTROVA",
             kv::TextAnchor::MiddleLeft, true, palette::shadow);
    makeText(canvas, "Title", {0.0f, 1.0f}, {640.0f, 110.0f}, {40.0f, -30.0f}, 84.0f, "KESTROVA",
             kv::TextAnchor::MiddleLeft, true, palette::gold);
    makeText(canvas, "Tagline", {0.0f, 1.0f}, {640.0f, 40.0f}, {44.0f, -136.0f}, 26.0f,
             "The street bends. You don't stop.", kv::TextAnchor::MiddleLeft, true, palette::text);
    // The coin counter reaches 24 + 210 = 234 units in from the right edge and the first-aid
    // counter begins at 250, which leaves 16 between them. A wider coin counter means moving the
    // other.
    menu->totalcointext = &makeCounter(canvas, "Coins", {1.0f, 1.0f}, {-24.0f, -24.0f}, kv::SpriteIcon::Coin,
                                       palette::gold, 210.0f);
    menu->FirstAidText = &makeCounter(canvas, "FirstAid", {1.0f, 1.0f}, {-250.0f, -24.0f},
                                      kv::SpriteIcon::FirstAid, palette::stop, 170.0f);

    MadeButton play = makeButton(canvas, "Play", {0.0f, 0.5f}, {360.0f, 116.0f}, {60.0f, 20.0f},
                                 buttonLook(palette::go), kv::SpriteIcon::Play, "PLAY", 52.0f);
    // The listeners hold a plain pointer to the menu. It is a component of the root, above the
    // buttons in the hierarchy, so it is there as long as they can be pressed.
    play.button->onClick.addListener([menu] { menu->playbutton(); });
    MadeButton tap = makeButton(canvas, "TapToPlay", {0.0f, 0.5f}, {360.0f, 60.0f}, {60.0f, -64.0f},
                                kv::Sprite::roundedRect(24.0f, kv::colors::hex(0x1F2B47, 0.7f)),
                                kv::SpriteIcon::None, "Tap here to run now", 28.0f);
    tap.button->onClick.addListener([menu] { menu->startclick(); });
    menu->TaptoPlay = &tap.button->gameObject();
    MadeButton shopButton = makeButton(canvas, "Shop", {0.0f, 0.5f}, {360.0f, 86.0f}, {60.0f, -150.0f},
                                       buttonLook(palette::video), kv::SpriteIcon::Cart, "Shop", 36.0f);
    shopButton.button->onClick.addListener([menu] { menu->shopButtonClick(); });

    // The round buttons in this corner go leftwards in steps of 110, which is their size of 92 and
    // a gap of 18: -30, -140, -250.
    kv::Button& settings = makeRoundButton(canvas, "Settings", {1.0f, 0.0f}, 92.0f, {-30.0f, 30.0f},
                                           palette::neutral, kv::SpriteIcon::Settings);
    settings.onClick.addListener([menu] { menu->settingButtonPressed(); });
    menu->settingbutton = &settings.gameObject();
    kv::Button& leaders = makeRoundButton(canvas, "Leaderboard", {1.0f, 0.0f}, 92.0f, {-140.0f, 30.0f},
                                          palette::neutral, kv::SpriteIcon::Trophy);
    menu->leaderBoard = &leaders.gameObject();
    // Its click is wired further down, once the board it opens has been built.
    menu->leaderButton = &leaders;
    kv::Button& video = makeRoundButton(canvas, "FreeCoins", {1.0f, 0.0f}, 92.0f, {-250.0f, 30.0f},
                                        palette::video, kv::SpriteIcon::Video);
    video.onClick.addListener([menu] { menu->ShowrewardVideoPanel(); });
    menu->Videoadbutton = &video.gameObject();

    kv::Image* fill = nullptr;
    menu->loader = &makeBar(canvas, fill);
    menu->Bar = fill;

    // Settings.
    // Panels sit on dimming layers, so the menu behind them takes no press meanwhile.
    kv::GameObject& settingsLayer = makeLayer(canvas, "SettingsPanel", palette::dim);
    // Short enough, and raised enough, that its foot stands clear of the small banner in the
    // bottom-left corner.
    kv::GameObject& settingsPanel = makePanel(settingsLayer, "SettingsCard", {680.0f, 640.0f});
    // On a 720-tall canvas the 640-tall card would leave 40 at both ends; raised by 18 it leaves
    // 58 at the foot and 22 at the top.
    settingsPanel.getComponent<kv::RectTransform>()->anchoredPosition.y = 18.0f;
    // The card stays active for good and the layer around it is what opens and closes; the menu is
    // given the layer below. The video and exit panels are built the same way.
    settingsPanel.setActive(true);
    settingsLayer.setActive(false);
    makeTitle(settingsPanel, "Settings");
    // In the sound, music and motion pairs the first button is On and the second Off. The control
    // pair is a choice of two ways to steer: swipe first, tilt second.
    const widgets::SettingsRows rows = widgets::makeSettingsRows(settingsPanel, toggleOffLook());
    const widgets::TogglePair& sound = rows.sound;
    const widgets::TogglePair& music = rows.music;
    const widgets::TogglePair& control = rows.control;
    const widgets::TogglePair& motion = rows.motion;
    menu->SoundOnButton = sound.first;
    menu->SoundOffButton = sound.second;
    menu->MusicOnButton = music.first;
    menu->MusicoffButton = music.second;
    menu->SwipeButton = control.first;
    menu->GyroButton = control.second;
    sound.first->onClick.addListener([menu] { menu->soundOnPressed(); });
    sound.second->onClick.addListener([menu] { menu->soundoffpressed(); });
    music.first->onClick.addListener([menu] { menu->musicOnPressed(); });
    music.second->onClick.addListener([menu] { menu->musicOffPressed(); });
    control.first->onClick.addListener([menu] { menu->SwipeButtonCicked(); });
    control.second->onClick.addListener([menu] { menu->GyroButtonClicked(); });
    menu->ReducedMotionOnButton = motion.first;
    menu->ReducedMotionOffButton = motion.second;
    motion.first->onClick.addListener([menu] { menu->reducedMotionOnPressed(); });
    motion.second->onClick.addListener([menu] { menu->reducedMotionOffPressed(); });
    if (traffic) {
        // The street behind the panel follows the choice at once.
        kv::Ref<PassingTraffic> street(traffic);
        motion.first->onClick.addListener([street] {
            if (PassingTraffic* t = street.get()) t->setCalm(true);
        });
        motion.second->onClick.addListener([street] {
            if (PassingTraffic* t = street.get()) t->setCalm(false);
        });
    }
    // The consent form again, whenever the player wants to change the first answer.
    auto* privacy = settingsPanel.addComponent<PrivacyOptions>();
    privacy->testDeviceHashedId = kTestDeviceHashedId;
    // The privacy row spans the 680-wide card in three parts: the caption from 40 to 220, the
    // button from 230 to 420 and the status from 435 to 625.
    makeText(settingsPanel, "Privacy caption", {0.0f, 1.0f}, {180.0f, 70.0f}, {40.0f, -436.0f}, 30.0f,
             "Privacy", kv::TextAnchor::MiddleLeft, true, palette::caption);
    MadeButton choices =
        makeButton(settingsPanel, "Privacy Choices", {0.0f, 1.0f}, {190.0f, 70.0f}, {230.0f, -436.0f},
                   toggleOffLook(), kv::SpriteIcon::None, "Choices", 28.0f);
    choices.button->onClick.addListener([privacy] { privacy->Open(); });
    privacy->status =
        &makeText(settingsPanel, "Privacy status", {0.0f, 1.0f}, {190.0f, 70.0f}, {435.0f, -436.0f}, 24.0f,
                  "", kv::TextAnchor::MiddleCenter, false, palette::caption);
    MadeButton rate = makeButton(settingsPanel, "RateUs", {0.5f, 0.0f}, {260.0f, 64.0f}, {-140.0f, 24.0f},
                                 buttonLook(palette::gold), kv::SpriteIcon::Star, "Rate us", 28.0f);
    rate.button->onClick.addListener([menu] { menu->rateus(); });
    MadeButton moreGames =
        makeButton(settingsPanel, "MoreGames", {0.5f, 0.0f}, {260.0f, 64.0f}, {140.0f, 24.0f},
                   buttonLook(palette::neutral), kv::SpriteIcon::Plus, "More games", 28.0f);
    moreGames.button->onClick.addListener([menu] { menu->moreapps(); });
    // The first run's lessons again: a round button in the card's top-left corner, across from Close.
    kv::Button& lessons = makeRoundButton(settingsPanel, "Tutorial", {0.0f, 1.0f}, 64.0f, {18.0f, -18.0f},
                                          palette::neutral, kv::SpriteIcon::Hand);
    // The note has a narrow slot: the privacy row ends at 436 + 70 = 506 and the foot buttons
    // begin at 640 - 88 = 552, so it takes 510 to 540.
    kv::Text& lessonsNote = makeText(settingsPanel, "Tutorial note", {0.5f, 1.0f}, {560.0f, 30.0f},
                                     {0.0f, -510.0f}, 20.0f, "The lessons show again in your next run",
                                     kv::TextAnchor::MiddleCenter, false, palette::caption);
    lessonsNote.gameObject().setActive(false);
    kv::GameObject* note = &lessonsNote.gameObject();
    // The capture binds to the engine itself and not to the scene parameter, which is out of reach
    // once this function returns. The request goes to the preferences store, where the later run
    // can find it.
    lessons.onClick.addListener([&engine = scene.engine(), note] {
        goals::replayTutorial(kv::PrefsStore::of(engine));
        note->setActive(true);
    });
    kv::Button& closeSettings = makeRoundButton(settingsPanel, "Close", {1.0f, 1.0f}, 64.0f, {-18.0f, -18.0f},
                                                palette::stop, kv::SpriteIcon::Close);
    closeSettings.onClick.addListener([menu] { menu->settingclosebuttonclicked(); });
    menu->settingpanel = &settingsLayer;

    // The free-coins video.
    kv::GameObject& videoLayer = makeLayer(canvas, "RewardedVideoPanel", palette::dim);
    // Tall enough that the first-aid line keeps clear of the buttons under it.
    kv::GameObject& videoPanel = makePanel(videoLayer, "VideoCard", {620.0f, 440.0f});
    videoPanel.setActive(true);
    videoLayer.setActive(false);
    makeTitle(videoPanel, "Free coins");
    makeIcon(videoPanel, "Video", {0.5f, 0.5f}, 80.0f, {-120.0f, 20.0f}, kv::SpriteIcon::Video,
             palette::video);
    // The amount is only words here and nothing in this builder sets the reward, so the two have
    // to be kept equal by hand.
    makeText(videoPanel, "Offer", {0.5f, 0.5f}, {300.0f, 90.0f}, {70.0f, 20.0f}, 28.0f,
             "A short video\npays 2000 coins", kv::TextAnchor::MiddleLeft, true);
    makeIcon(videoPanel, "FirstAidIcon", {0.5f, 0.5f}, 32.0f, {-150.0f, -66.0f}, kv::SpriteIcon::FirstAid,
             palette::stop);
    // The line's lower edge is 220 - 66 - 20 = 134 above the card's foot and the buttons reach up
    // to 28 + 84 = 112, which leaves 22 between them.
    makeText(videoPanel, "FirstAidCaption", {0.5f, 0.5f}, {220.0f, 40.0f}, {-20.0f, -66.0f}, 24.0f,
             "First aid kits:", kv::TextAnchor::MiddleCenter, false, palette::caption);
    menu->totalFirstAidtext = &makeText(videoPanel, "FirstAid", {0.5f, 0.5f}, {120.0f, 40.0f},
                                        {140.0f, -66.0f}, 28.0f, "0", kv::TextAnchor::MiddleLeft, true);
    MadeButton watch = makeButton(videoPanel, "Watch", {0.5f, 0.0f}, {250.0f, 84.0f}, {130.0f, 28.0f},
                                  buttonLook(palette::video), kv::SpriteIcon::Video, "Watch");
    watch.button->onClick.addListener([menu] { menu->Showrewardedvideo(); });
    menu->rewardedvideoadbutton = &watch.button->gameObject();
    MadeButton later = makeButton(videoPanel, "Later", {0.5f, 0.0f}, {230.0f, 84.0f}, {-130.0f, 28.0f},
                                  buttonLook(palette::neutral), kv::SpriteIcon::None, "Later");
    later.button->onClick.addListener([menu] { menu->ShowrewardVideocloseButton(); });
    menu->rewardedvideoadclosebutton = &later.button->gameObject();
    menu->rewardedvideopanel = &videoLayer;

    // Leaving, on the back key.
    kv::GameObject& exitLayer = makeLayer(canvas, "ExitPanel", palette::dim);
    kv::GameObject& exitCard = makePanel(exitLayer, "Card", {560.0f, 320.0f});
    exitCard.setActive(true);
    makeTitle(exitCard, "Leaving already?");
    makeText(exitCard, "Question", {0.5f, 0.5f}, {520.0f, 44.0f}, {0.0f, 10.0f}, 28.0f,
             "The street will wait for you.", kv::TextAnchor::MiddleCenter, false, palette::caption);
    MadeButton yes = makeButton(exitCard, "Yes", {0.5f, 0.0f}, {220.0f, 80.0f}, {-120.0f, 30.0f},
                                buttonLook(palette::stop), kv::SpriteIcon::Close, "Quit");
    yes.button->onClick.addListener([menu] { menu->yesexit(); });
    MadeButton no = makeButton(exitCard, "No", {0.5f, 0.0f}, {220.0f, 80.0f}, {120.0f, 30.0f},
                               buttonLook(palette::go), kv::SpriteIcon::Play, "Stay");
    no.button->onClick.addListener([menu] { menu->noexit(); });
    exitLayer.setActive(false);
    menu->exitpanel = &exitLayer;

    // The board of best runs, over every button of the menu.
    kv::GameObject* bestRuns = &buildBestRunsPanel(canvas);
    // The board is opened by switching its layer directly, without going through the menu
    // component; its own Close button hides the same layer.
    leaders.onClick.addListener([bestRuns] { bestRuns->setActive(true); });

    // This must be set before the advert placement and the Back key's wait below, which both read
    // it.
    menu->playloadingpanel = makeLoadingPanel(canvas, "PlayLoadingPanel", "Warming up").panel;
    ad_scene::placeOnMenu(canvas);
    ad_scene::placeOnLoadingPanel(*menu->playloadingpanel.get());
    // The offer panels have to exist before addOfferPanels runs on this canvas: it finds them by
    // name and quietly adds nothing when they are not there.
    menus::buildRewardedOfferPanels(canvas, nullptr);

    // Back closes what is on top (the shop canvas draws over the menu) and asks to quit only on
    // the bare menu; nothing while play waits behind its loading panel.
    auto* back = root.addComponent<widgets::BackKeyRule>();
    back->addWait(menu->playloadingpanel.get());
    // The consent form stands over everything; Back closes it and leaves the earlier answer.
    kv::Engine* engine = &scene.engine();
    // An entry is a pair: a test for being open and a way to close. The consent service is looked
    // up at each call and may be absent, in which case the test is false and closing does nothing.
    back->panels.push_back({[engine] {
                                auto* consent = kv::consent::ConsentService::of(*engine);
                                return consent && consent->formOverlay();
                            },
                            [engine] {
                                if (auto* consent = kv::consent::ConsentService::of(*engine))
                                    consent->closeForm();
                            }});
    // Panels are added top-most first, so the order of these calls matters: the consent form, the
    // shop's panels, the menu's own offers, then settings, video and exit. Moving the shop below
    // settings would let Back close a panel hidden behind the shop.
    addShopPanels(*back, shop);
    addOfferPanels(*back, canvas);
    // Back presses the panel's own button, so the menu's close handlers run just as they do for a
    // touch.
    back->addPanel(&settingsLayer, &closeSettings);
    back->addPanel(&videoLayer, later.button);
    // On the exit question Back counts as Stay, so pressing it twice on the bare menu asks and
    // then declines; quitting takes a press on Quit.
    back->addPanel(&exitLayer, no.button);
    back->onBare = [menu] { menu->showExitPanel(); };
}

}  // namespace menu_scenes
