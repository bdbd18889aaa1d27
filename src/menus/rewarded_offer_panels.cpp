// Both panels sit on full-screen dimming layers, so nothing behind them takes a press meanwhile.
#include "menus/rewarded_offer_panels.h"

#include "menus/ConfirmPanel.h"
#include "menus/RewardedVideoAdz.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace menus {

using namespace widgets;

// Each part is created, linked to the offer component and recorded in the returned struct, so
// scene code and the offers share the same objects. Nothing returns between beginBuild and
// endBuild, which keeps the pair balanced.
RewardedOfferPanels buildRewardedOfferPanels(kv::GameObject& canvasRoot, kv::Button* reviveVideo) {
    kv::Engine& engine = canvasRoot.engine();
    engine.beginBuild();
    RewardedOfferPanels made;
    kv::GameObject& root = makeLayer(canvasRoot, "RewardedOffers", kv::colors::clear);
    // This layer stays active because it carries the offer component, and it fills the canvas. If
    // its image took presses, the buttons underneath would be dead even with both panels hidden.
    root.getComponent<kv::Image>()->raycastTarget = false;
    RewardedVideoAdz* offers = root.addComponent<RewardedVideoAdz>();
    made.offers = offers;

    kv::GameObject& confirm = makeLayer(root, "ConfirmPanel", palette::dim);
    kv::GameObject& box = makePanel(confirm, "Box", {600.0f, 400.0f});
    box.setActive(true);
    makeTitle(box, "Free reward");
    offers->CnfrmMessage =
        &makeText(box, "Message", {0.5f, 1.0f}, {560.0f, 44.0f}, {0.0f, -112.0f}, 28.0f,
                  "Watch a short video?", kv::TextAnchor::MiddleCenter, false, palette::caption);
    kv::GameObject& dial = makeRect(box, "Dial", {0.5f, 0.5f}, {96.0f, 96.0f}, {0.0f, -6.0f});
    auto* face = dial.addComponent<kv::Image>();
    face->setSprite(kv::Sprite::circle(palette::tile));
    face->raycastTarget = false;
    kv::Text& timer = makeText(dial, "Seconds", {0.5f, 0.5f}, {96.0f, 80.0f}, {0.0f, 0.0f}, 48.0f, "8",
                               kv::TextAnchor::MiddleCenter, true, palette::gold);
    // With each button centred on its offset, Watch spans 5 to 255 and Not now -245 to -15 from
    // the box's middle, so 20 units stay free between them.
    made.watch = makeButton(box, "Watch", {0.5f, 0.0f}, {250.0f, 88.0f}, {130.0f, 30.0f},
                            buttonLook(palette::video), kv::SpriteIcon::Video, "Watch")
                     .button;
    made.notNow = makeButton(box, "NotNow", {0.5f, 0.0f}, {230.0f, 88.0f}, {-130.0f, 30.0f},
                             buttonLook(palette::neutral), kv::SpriteIcon::None, "Not now")
                      .button;
    // The pointer is copied into the handler, as the local reference ends with this function. The
    // button is a child of the panel it hides.
    kv::GameObject* confirmObject = &confirm;
    made.notNow->onClick.addListener([confirmObject] { confirmObject->setActive(false); });
    // The countdown sits on the panel itself, so it is active only while the panel is.
    auto* countdown = confirm.addComponent<ConfirmPanel>();
    countdown->timer = &timer;
    countdown->showBtn = made.watch;
    confirm.setActive(false);
    offers->CnfrmPanel = &confirm;
    offers->CnfrmBtn = made.watch;
    made.confirm = &confirm;
    made.countdown = countdown;

    // A sibling of the confirm panel, not a child: the confirm button closes that panel as this
    // one opens, and a child would vanish with it.
    kv::GameObject& loading = makeLayer(root, "LoadingPanel", palette::dim);
    kv::GameObject& card = makePanel(loading, "Box", {480.0f, 300.0f});
    card.setActive(true);
    makeIcon(card, "Video", {0.5f, 1.0f}, 76.0f, {0.0f, -34.0f}, kv::SpriteIcon::Video, palette::video);
    makeText(card, "Message", {0.5f, 0.5f}, {440.0f, 50.0f}, {0.0f, 10.0f}, 32.0f, "Loading video...",
             kv::TextAnchor::MiddleCenter, true);
    made.cancel = makeButton(card, "Cancel", {0.5f, 0.0f}, {220.0f, 76.0f}, {0.0f, 28.0f},
                             buttonLook(palette::neutral), kv::SpriteIcon::Close, "Cancel", 28.0f)
                      .button;
    // Hiding the panel alone would leave the delayed show scheduled, and the advert would still
    // open; CancelLoading drops both.
    made.cancel->onClick.addListener([offers] { offers->CancelLoading(); });
    loading.setActive(false);
    offers->RewardedLoading = &loading;
    made.loading = &loading;

    // Over the middle of the panel that was tapped (every screen's corners hold buttons or the
    // banner), for a moment, and never in the way of a press.
    kv::GameObject& notice = makeRect(root, "NoVideoNotice", {0.5f, 0.5f}, {540.0f, 84.0f}, {0.0f, 0.0f});
    auto* pill = notice.addComponent<kv::Image>();
    // A radius of 42 is half the height of 84, which makes the ends full half circles.
    pill->setSprite(kv::Sprite::roundedRect(42.0f, kv::colors::hex(0x0B1020, 0.95f)));
    pill->raycastTarget = false;
    makeIcon(notice, "Video", {0.0f, 0.5f}, 44.0f, {26.0f, 0.0f}, kv::SpriteIcon::Video, palette::video);
    // Shifted right by 30, the text box covers 90 to 510 of the 540 width and leaves the left end
    // to the icon.
    makeText(notice, "Message", {0.5f, 0.5f}, {420.0f, 56.0f}, {30.0f, 0.0f}, 30.0f, "No video right now",
             kv::TextAnchor::MiddleCenter, true);
    notice.setActive(false);
    offers->NoVideoNotice = &notice;
    made.noVideoNotice = &notice;

    if (reviveVideo) reviveVideo->onClick.addListener([offers] { offers->ShowRewardedCnfrm("Revive"); });
    engine.endBuild();
    return made;
}

}  // namespace menus
