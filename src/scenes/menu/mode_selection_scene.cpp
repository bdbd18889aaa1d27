// The hub: two mode cards (the run, and the parking jam), the other game's link, and the rating
// panel behind a star button. Either mode waits 7 s behind a loading panel; the run's wait ends
// in the loading bar that brings up the pre-run screen.
#include "menus/LoadingToGamePlay.h"
#include "menus/RateUs.h"
#include "menus/WalletLabel.h"
#include "menus/scenemangers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/scene_names.h"
#include "scenes/ads/ad_scene_data.h"
#include "scenes/menu/daily_buttons.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/scene_journal.h"
#include "widgets/back_key.h"
#include "widgets/link_notice.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

namespace {

kv::Button* makeModeCard(kv::GameObject& canvas, std::string_view name, std::string_view title,
                         std::string_view blurb, kv::SpriteIcon icon, glm::vec4 color, float x) {
    // Low enough that the day's buttons and their lines fit between the cards and the title.
    MadeButton card = makeButton(canvas, name, {0.5f, 0.5f}, {380.0f, 300.0f}, {x, -32.0f},
                                 kv::Sprite::roundedRect(28.0f, color), kv::SpriteIcon::None, "");
    kv::GameObject& object = card.button->gameObject();
    kv::GameObject& badge = makeRect(object, "Badge", {0.5f, 1.0f}, {120.0f, 120.0f}, {0.0f, -26.0f});
    auto* disc = badge.addComponent<kv::Image>();
    disc->setSprite(kv::Sprite::circle(kv::colors::hex(0xFFFFFF, 0.22f)));
    disc->raycastTarget = false;
    makeIcon(badge, "Icon", {0.5f, 0.5f}, 70.0f, {0.0f, 0.0f}, icon);
    makeText(object, "Title", {0.5f, 0.0f}, {360.0f, 56.0f}, {0.0f, 76.0f}, 42.0f, title,
             kv::TextAnchor::MiddleCenter, true);
    makeText(object, "Blurb", {0.5f, 0.0f}, {360.0f, 40.0f}, {0.0f, 32.0f}, 24.0f, blurb,
             kv::TextAnchor::MiddleCenter, false);
    return card.button;
}

kv::GameObject& makeRatingPanel(kv::GameObject& canvas) {
    auto* rate = canvas.addComponent<RateUs>();
    rate->RateUsLink = kStorePageUrl;
    rate->feedbackAddress = kFeedbackAddress;
    kv::GameObject& layer = makeLayer(canvas, "RatePanel", palette::dim);
    // Wide enough that the long title ends well short of the close button in the corner.
    kv::GameObject& card = makePanel(layer, "Card", {720.0f, 440.0f});
    card.setActive(true);
    makeTitle(card, "Enjoying Kestrova?");
    makeText(card, "Ask", {0.5f, 1.0f}, {600.0f, 40.0f}, {0.0f, -104.0f}, 26.0f,
             "Tap a star to rate the game", kv::TextAnchor::MiddleCenter, false, palette::caption);
    for (int i = 0; i < 5; ++i) {
        kv::Button& star = makeRoundButton(card, "Star " + std::to_string(i + 1), {0.5f, 0.5f}, 84.0f,
                                           {-200.0f + 100.0f * static_cast<float>(i), 10.0f}, palette::tile,
                                           kv::SpriteIcon::None);
        // The dark star is the button's own look; the lit one is the star object shown or hidden.
        makeIcon(star.gameObject(), "Dark", {0.5f, 0.5f}, 60.0f, {0.0f, 0.0f}, kv::SpriteIcon::Star,
                 palette::neutral);
        kv::Image& lit = makeIcon(star.gameObject(), "Lit", {0.5f, 0.5f}, 60.0f, {0.0f, 0.0f},
                                  kv::SpriteIcon::Star, palette::gold);
        rate->stars.emplace_back(&lit.gameObject());
        star.onClick.addListener([rate, i] { rate->GiveRating(i); });
    }
    kv::GameObject* panel = &layer;
    MadeButton thanks = makeButton(card, "Thanks", {0.5f, 0.0f}, {260.0f, 80.0f}, {-140.0f, 30.0f},
                                   buttonLook(palette::go), kv::SpriteIcon::Check, "Thanks!", 28.0f);
    thanks.button->onClick.addListener([panel] { panel->setActive(false); });
    rate->ThanksBtn = &thanks.button->gameObject();
    MadeButton visit = makeButton(card, "Visit", {0.5f, 0.0f}, {260.0f, 80.0f}, {-140.0f, 30.0f},
                                  buttonLook(palette::gold), kv::SpriteIcon::Star, "Rate it", 28.0f);
    visit.button->onClick.addListener([rate] { rate->Visit(); });
    rate->VisitBtn = &visit.button->gameObject();
    MadeButton mail = makeButton(card, "Feedback", {0.5f, 0.0f}, {260.0f, 80.0f}, {140.0f, 30.0f},
                                 buttonLook(palette::neutral), kv::SpriteIcon::Mail, "Write to us", 28.0f);
    mail.button->onClick.addListener([rate] { rate->Email(); });
    kv::Button& close = makeRoundButton(card, "Close", {1.0f, 1.0f}, 64.0f, {-18.0f, -18.0f}, palette::stop,
                                        kv::SpriteIcon::Close);
    close.onClick.addListener([panel] { panel->setActive(false); });
    layer.setActive(false);
    kv::Button& open = makeRoundButton(canvas, "Rate", {1.0f, 1.0f}, 84.0f, {-24.0f, -24.0f}, palette::gold,
                                       kv::SpriteIcon::Star);
    open.onClick.addListener([panel] { panel->setActive(true); });
    return layer;
}

}  // namespace

void buildModeSelection(kv::Scene& scene) {
    makeBackdrop(scene, kv::colors::hex(0x4C6FAF), kv::colors::hex(0x6E8F5A), false);
    makeMenuMusic(scene);
    // The other game's page, the rating's store page and the feedback mail.
    widgets::ensureLinkNotice(scene);
    kv::GameObject& canvas = makeCanvas(scene, "Hub", 0);
    auto* hub = canvas.addComponent<scenemangers>();
    hub->bikeGameUrl = kOtherGameUrl;

    makeTitle(canvas, "Choose your game", 40.0f);
    kv::Button* runner = makeModeCard(canvas, "Runner", "Endless run", "Dodge, jump, collect",
                                      kv::SpriteIcon::Play, kv::colors::hex(0x35B26F), -210.0f);
    kv::Button* parking = makeModeCard(canvas, "Parking", "Parking jam", "Clear the lot, car by car",
                                       kv::SpriteIcon::Car, kv::colors::hex(0x3C78D8), 210.0f);
    addDailyButtons(canvas, *hub);
    // Clear of the small banner that sits in the bottom-left corner (50 tall).
    MadeButton bike = makeButton(canvas, "BikeGame", {0.0f, 0.0f}, {330.0f, 76.0f}, {30.0f, 80.0f},
                                 buttonLook(palette::video), kv::SpriteIcon::Plus,
                                 std::string("Try ") + kOtherGameName, 28.0f);
    bike.button->onClick.addListener([hub] { hub->BikeGame_Link(); });
    canvas.addComponent<WalletLabel>()->label = &makeCounter(canvas, "Coins", {1.0f, 0.0f}, {-30.0f, 36.0f},
                                                             kv::SpriteIcon::Coin, palette::gold, 210.0f);
    kv::GameObject& ratePanel = makeRatingPanel(canvas);
    // The way back to the main menu, with its settings, free coins and shop.
    kv::Button& toMenu = makeRoundButton(canvas, "Back", {0.0f, 1.0f}, 84.0f, {24.0f, -24.0f},
                                         palette::neutral, kv::SpriteIcon::ArrowLeft);
    toMenu.onClick.addListener([hub] { hub->BackToMainMenu(); });

    const LoadingPanel wait = makeLoadingPanel(canvas, "ModeLoadingPanel", "Getting ready");
    hub->loadingpanel = wait.panel;
    // One panel waits for either mode; its tip is the mode chosen first, the one that loads.
    kv::Text* tip = wait.tip;
    kv::GameObject* panel = wait.panel;
    runner->onClick.addListener([hub, tip, panel] {
        if (!panel->activeSelf()) tip->setText(kRunnerTip);
        hub->gameplay();
    });
    parking->onClick.addListener([hub, tip, panel] {
        if (!panel->activeSelf()) tip->setText(kParkingTip);
        hub->ParkingJAm();
    });
    ad_scene::placeOnLoadingPanel(*wait.panel);
    // The one full-screen advert between screens: when the player comes back from a mode.
    if (const scenes::SceneJournal* journal = scenes::SceneJournal::of(scene.engine());
        journal && !journal->entries().empty()) {
        const std::string& from = journal->entries().back().name;
        if (from == scene_names::kGame || from == scene_names::kParkingJam)
            ad_scene::placeOnHubReturn(canvas);
    }
    // The last part of the run's wait: the bar that loads the pre-run screen, under the tip with
    // its percentage a line above it.
    kv::GameObject& progress = makeRect(*wait.card, "LoadingToGamePlay", {0.5f, 0.0f},
                                        {480.0f, kLoadingCardRoom - 24.0f}, {0.0f, 24.0f});
    kv::GameObject& track = makeRect(progress, "Track", {0.5f, 0.0f}, {480.0f, 26.0f}, {0.0f, 4.0f});
    track.addComponent<kv::Image>()->setSprite(
        kv::Sprite::roundedRect(12.0f, kv::colors::hex(0x0B1020, 0.8f)));
    kv::GameObject& bar = makeRect(track, "Bar", {0.5f, 0.5f}, {0.0f, 0.0f});
    bar.getComponent<kv::RectTransform>()->stretchToParent();
    auto* fill = bar.addComponent<kv::Image>();
    fill->setSprite(kv::Sprite::roundedRect(12.0f, palette::gold));
    fill->type = kv::ImageType::Filled;
    fill->setFillAmount(0.0f);
    kv::Text& percent = makeText(progress, "Percent", {0.5f, 1.0f}, {480.0f, 44.0f}, {0.0f, 0.0f}, 28.0f, "",
                                 kv::TextAnchor::MiddleCenter, true, palette::gold);
    auto* loader = progress.addComponent<LoadingToGamePlay>();
    loader->loading = wait.panel;
    loader->loadingText = &percent;
    loader->loadingBar = &bar;
    progress.setActive(false);
    hub->loadingToGamePlay = &progress;

    // Back closes the rating panel, does nothing while a mode waits to load, and on the bare hub
    // goes back to the main menu as the back button does.
    auto* back = canvas.addComponent<widgets::BackKeyRule>();
    back->addWait(wait.panel);
    kv::Transform* rateClose = ratePanel.transform().find("Card/Close");
    back->addPanel(&ratePanel, rateClose ? rateClose->gameObject().getComponent<kv::Button>() : nullptr);
    kv::Ref<kv::Button> backButton(&toMenu);
    back->onBare = [backButton] {
        if (kv::Button* b = backButton.get()) b->click();
    };
}

}  // namespace menu_scenes
