// Shop layout: a top bar with the wallet and the close button, a row of three tabs, and below them
// either the carousel (drawn in 3D behind a transparent swipe area), the gadget list, or the
// achievements card. The carousel hangs under a mount that follows the camera of a stage scene.
#include "scenes/menu/shop_canvas.h"

#include <array>
#include <string>

#include "menus/CSCallback.h"
#include "menus/Canvasshop.h"
#include "menus/CharacterSelection.h"
#include "menus/GadgetManager.h"
#include "menus/RewardedVideoAdz.h"
#include "menus/ShopManager.h"
#include "menus/ShopStage.h"
#include "menus/WalletLabel.h"
#include "menus/rewarded_offer_panels.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/gadget_seconds.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"
#include "scenes/game/CharacterRig.h"
#include "scenes/game/game_art.h"
#include "scenes/menu/achievements_tab.h"
#include "scenes/menu/menu_looks.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

namespace {

// Says what the carousel's button will do for the centred character: buy it, choose it, or
// nothing more (it is the one already chosen); a Buy the wallet cannot pay for, and an arrow at
// the end of the list, look spent.
class CarouselButtonLooks : public kv::Component {
  public:
    kv::Ref<CharacterSelection> carousel;
    kv::Ref<kv::Text> label;
    kv::Ref<kv::Button> buy, left, right;
    // Polls the carousel, the saved ownership and the wallet every frame, so the button is right
    // again one frame after a swipe, a purchase or a coin reward without any of those having to
    // notify it.
    void Update() override {
        CharacterSelection* c = carousel.get();
        kv::Text* text = label.get();
        // The index check must come before the lookup below: with an empty list the size is 0, so
        // a current of 0 already returns here. The button then simply keeps its last look.
        if (!c || !text || c->current < 0 || c->current >= static_cast<int>(c->characters.size())) return;
        const Character& centred = c->characters[static_cast<size_t>(c->current)];
        const bool owned = c->isBought(centred);
        // Ownership is tested first, so a character not yet bought reads Buy even when
        // selectedCharacter happens to point at it. The comparison is between positions in the
        // list, which equal the ids that ensureShop hands out.
        text->setText(!owned ? "Buy" : c->current == c->selectedCharacter ? "Chosen" : "Choose");
        if (kv::Button* b = buy.get()) {
            setButtonIcon(*b, owned ? kv::SpriteIcon::Check : kv::SpriteIcon::Cart);
            // The price matters only while the character is not owned. With a price of 3000, a
            // balance of 2999 looks spent and 3000 does not, because the test is strictly less
            // than.
            showSpent(*b, !owned && progress::Wallet::of(engine()).balance() < centred.price);
        }
        // The end of the list is not worked out here; the look just follows the enabled flag of
        // each arrow, so whatever switches the arrow off also dims it.
        for (kv::Button* arrow : {left.get(), right.get()})
            if (arrow) showSpent(*arrow, !arrow->enabled());
    }
};

// An upgrade button shows the next level's price with a gold coin, spent while the wallet is
// short; at the top level it is a plain done tick, not a buy button.
class UpgradeButtonLook : public kv::Component {
  public:
    kv::Ref<kv::Button> button;
    std::string levelKey;
    // Not owned: it points at one of the price lists below, which live as long as the program. A
    // list with a shorter life would leave Update reading freed memory.
    const std::vector<int32_t>* prices = nullptr;
    void Update() override {
        kv::Button* b = button.get();
        if (!b || !prices) return;
        // A key that was never saved counts as level 0. The result is used as an index further
        // down, so it has to be a non-negative number by the time it leaves usableLevel.
        const int level = GadgetManager::usableLevel(kv::PrefsStore::of(engine()).getInt(levelKey, 0));
        // Six prices mean six upgrades: levels 0 to 5 still have a next price, and level 6 is
        // full. For the magnet, level 2 looks up the third entry, 1000.
        const bool full = level >= static_cast<int>(prices->size());
        if (kv::Image* look = b->image()) {
            // The wanted sprite is built each frame but handed over only when it differs from the
            // one shown, so an unchanged button is not given a new sprite every frame.
            const kv::Sprite wanted = buttonLook(full ? palette::neutral : palette::go);
            if (!(look->sprite() == wanted)) look->setSprite(wanted);
        }
        setButtonIcon(*b, full ? kv::SpriteIcon::Check : kv::SpriteIcon::Coin);
        // The test for full has to stay in front: at level 6 it stops the expression before the
        // price list is read one past its end.
        showSpent(*b,
                  !full && progress::Wallet::of(engine()).balance() < (*prices)[static_cast<size_t>(level)]);
    }
};

// These keys tie two places together: registerCopies files the templates under them, and
// ensureShop stores them as each character's copyTemplate. Both must use the same string for the
// copy to be found.
constexpr char kJanCopy[] = "ShopCopy/Jan";
constexpr char kAvniCopy[] = "ShopCopy/Avni";
constexpr float kCarouselSpacing = 3.4f;

// The price of each next level (the seconds of each level are the power-ups' own, in progress/).
const std::vector<int32_t> kMagnetPrices{300, 600, 1000, 1600, 2400, 3500};
// Entry n is the price of going from level n to n + 1, so 1200 takes the jetpack from level 2 to
// level 3. The length also sets the top level, and makeGadgetRow draws six pips to match; change
// the two together.
const std::vector<int32_t> kJetpackPrices{400, 750, 1200, 1800, 2700, 3800};
const std::vector<int32_t> kShieldPrices{300, 600, 1000, 1600, 2400, 3500};

// The animator sits on the object the carousel moves; the rig, which sets its own object's local
// pose every frame, on a child of it.
void buildModel(kv::GameObject& holder, int index) {
    auto* animator = holder.addComponent<kv::Animator>();
    animator->setController(shopAnimation());
    kv::GameObject* body = holder.scene().createObject("Model", &holder);
    auto* rig = body->addComponent<CharacterRig>();
    // The index picks the model and must follow the order used in ensureShop and registerCopies: 0
    // for Jan, 1 for Avni.
    rig->model = &game::characterModel(holder.engine(), index);
    rig->animator = animator;
    // Comes last, once the rig has its model and its animator to build from.
    rig->build(*body);
}

// Templates belong to the engine, not to a scene, so a shop built again on the same engine finds
// them in place. Both copies are added together, which is why looking for Jan's key is enough.
void registerCopies(kv::Engine& engine) {
    if (engine.templates().has(kJanCopy)) return;
    // The builder runs on whatever root it is given and captures nothing, so it does not depend on
    // the shop or scene that registered it. The scale goes on the root, while the rig poses the
    // child that buildModel adds.
    engine.templates().add(kJanCopy, [](kv::GameObject& root) {
        root.transform().setLocalScale(glm::vec3(2.0f));
        buildModel(root, 0);
    });
    engine.templates().add(kAvniCopy, [](kv::GameObject& root) {
        root.transform().setLocalScale(glm::vec3(2.0f));
        buildModel(root, 1);
    });
}

// The look of the open tab. ensureShop gives it to the manager's Yellow sprites and gives tabOff
// to the Blue ones, so restyling the tabs means changing these two functions.
kv::Sprite tabOn() {
    return buttonLook(palette::gold);
}
kv::Sprite tabOff() {
    return buttonLook(palette::neutral);
}

// What a finished row hands back to ensureShop for wiring to the GadgetManager. The raw pointers
// refer to parts owned by the scene and are meant for use during the build, not for keeping.
struct GadgetRow {
    kv::Button* upgrade;
    kv::Text* price;
    kv::Text* seconds;
    std::vector<kv::Ref<kv::GameObject>> pips;
    // Adds the component that keeps the button's look current. The price list is kept by address,
    // so pass one of the lists at the top and never a temporary, which the const reference would
    // accept without complaint.
    void showState(std::string_view levelKey, const std::vector<int32_t>& prices) const {
        auto* look = upgrade->gameObject().addComponent<UpgradeButtonLook>();
        look->button = upgrade;
        look->levelKey = std::string(levelKey);
        look->prices = &prices;
    }
};

// Builds one row and no behaviour: the caller connects the click, the price list and the level
// key. The "10" and "0" written into the seconds and price labels are starting texts, and those
// labels are returned so that the manager can be given them.
GadgetRow makeGadgetRow(kv::GameObject& list, std::string_view name, std::string_view blurb,
                        kv::SpriteIcon icon, glm::vec4 color, float y) {
    kv::GameObject& row = makeRect(list, name, {0.5f, 1.0f}, {860.0f, 116.0f}, {0.0f, y});
    auto* back = row.addComponent<kv::Image>();
    back->setSprite(kv::Sprite::roundedRect(18.0f, palette::tile));
    // The tile is decoration, so it is kept out of pointer hits; the badge and the pips are
    // treated the same way.
    back->raycastTarget = false;
    kv::GameObject& badge = makeRect(row, "Badge", {0.0f, 0.5f}, {88.0f, 88.0f}, {16.0f, 0.0f});
    auto* disc = badge.addComponent<kv::Image>();
    disc->setSprite(kv::Sprite::circle(color));
    disc->raycastTarget = false;
    makeIcon(badge, "Icon", {0.5f, 0.5f}, 52.0f, {0.0f, 0.0f}, icon);
    makeText(row, "Name", {0.0f, 1.0f}, {260.0f, 44.0f}, {122.0f, -10.0f}, 32.0f, name,
             kv::TextAnchor::MiddleLeft, true);
    makeText(row, "Blurb", {0.0f, 1.0f}, {270.0f, 30.0f}, {122.0f, -52.0f}, 22.0f, blurb,
             kv::TextAnchor::MiddleLeft, false, palette::caption);
    makeText(row, "Lasts", {0.0f, 0.0f}, {80.0f, 34.0f}, {122.0f, 8.0f}, 24.0f, "Lasts",
             kv::TextAnchor::MiddleLeft, false, palette::caption);
    kv::Text& seconds = makeText(row, "Seconds", {0.0f, 0.0f}, {44.0f, 34.0f}, {190.0f, 8.0f}, 26.0f, "10",
                                 kv::TextAnchor::MiddleLeft, true, palette::gold);
    makeText(row, "Unit", {0.0f, 0.0f}, {40.0f, 34.0f}, {226.0f, 8.0f}, 26.0f, "s",
             kv::TextAnchor::MiddleLeft, true, palette::gold);
    GadgetRow made{};
    made.seconds = &seconds;
    // One pip per upgrade level, from left to right. A step of 40 with pips 34 wide leaves a gap
    // of 6; the last one, i = 5, is placed at 610. The list is returned in this order, so the
    // first entry is the first level.
    for (int i = 0; i < 6; ++i) {
        kv::GameObject& pip = makeRect(row, "Pip " + std::to_string(i + 1), {0.0f, 0.5f}, {34.0f, 18.0f},
                                       {410.0f + 40.0f * static_cast<float>(i), -18.0f});
        auto* image = pip.addComponent<kv::Image>();
        image->setSprite(kv::Sprite::roundedRect(8.0f, palette::unselected));
        image->raycastTarget = false;
        made.pips.emplace_back(&pip);
    }
    makeText(row, "Level caption", {0.0f, 0.5f}, {280.0f, 30.0f}, {410.0f, 18.0f}, 22.0f, "Upgrade level",
             kv::TextAnchor::MiddleLeft, true, palette::caption);
    MadeButton buy = makeButton(row, "Upgrade", {1.0f, 0.5f}, {190.0f, 78.0f}, {-16.0f, 0.0f},
                                buttonLook(palette::go), kv::SpriteIcon::Coin, "0", 30.0f);
    made.upgrade = buy.button;
    made.price = buy.label;
    return made;
}

}  // namespace

// The controller is built on the first call and the same one is returned from then on, so every
// model that uses the shop animation shares a single definition. Changing a state here changes it
// for all of them.
std::shared_ptr<const kv::AnimatorController> shopAnimation() {
    static const std::shared_ptr<const kv::AnimatorController> shared = [] {
        auto c = std::make_shared<kv::AnimatorController>();
        c->name = "Shop";
        c->addBool("selected").addFloat("Blend");
        c->addState("Idle", 2.4f, true).addState("Selected", 1.6f, true);
        c->defaultState = "Idle";
        // The two transitions test the same bool in opposite ways, so a model moves to Selected
        // while it is set and falls back to Idle once it is cleared, with a blend of 0.2 seconds
        // either way. The 0 is just a filler threshold, as a bool needs none.
        c->addTransition({.from = "Idle",
                          .to = "Selected",
                          .conditions = {{"selected", kv::ConditionMode::If, 0}},
                          .blendSeconds = 0.2f});
        c->addTransition({.from = "Selected",
                          .to = "Idle",
                          .conditions = {{"selected", kv::ConditionMode::IfNot, 0}},
                          .blendSeconds = 0.2f});
        return c;
    }();
    return shared;
}

// Finds the parts again from the Canvasshop instance instead of keeping a second record of them. A
// caller should test root: when there is no live shop it is null, and so are the other parts.
ShopParts liveShop() {
    ShopParts parts;
    Canvasshop* live = Canvasshop::instance.get();
    if (!live) return parts;
    parts.root = &live->gameObject();
    parts.shop = parts.root->getComponent<ShopManager>();
    // The panel is reached through the manager, so without a manager it stays null instead of
    // being looked up through a null pointer.
    parts.panel = parts.shop ? parts.shop->CanvasShop.get() : nullptr;
    parts.carousel = parts.root->getComponentInChildren<CharacterSelection>(true);
    // The true makes the search include inactive objects. It is needed because the gadget list
    // sits under the panel and a layer that are both switched off while the shop is closed.
    parts.gadgets = parts.root->getComponentInChildren<GadgetManager>(true);
    return parts;
}

ShopParts ensureShop(kv::Scene& scene) {
    // A surviving shop is returned before anything is created, so the calling scene gains no
    // second canvas. Its state, such as the open tab, is whatever the earlier scene left.
    if (ShopParts live = liveShop(); live.root) return live;
    kv::Engine& engine = scene.engine();
    // Done before the characters are listed, so that the template keys they carry already have
    // something behind them.
    registerCopies(engine);
    ShopParts parts;
    kv::GameObject& root = makeCanvas(scene, "Canvasshop", 20);
    parts.root = &root;
    root.addComponent<Canvasshop>();
    auto* shop = root.addComponent<ShopManager>();
    parts.shop = shop;

    // The 3D side: a mount that follows the stage camera, the carousel root and the copy's place.
    kv::GameObject* mountObject = scene.createObject("Stage", &root);
    auto* mount = mountObject->addComponent<StageMount>();
    // The carousel root and the place of the chosen copy both hang under this anchor, so the mount
    // carries the two along together and the positions below stay relative to the stage.
    kv::GameObject* stage = scene.createObject("Anchor", mountObject);
    stage->transform().setLocalPosition({0.0f, -1.0f, 0.0f});
    mount->stage = stage;
    kv::GameObject* carouselRoot = scene.createObject("CharacterSelectorRoot", stage);
    kv::GameObject* copyPlace = scene.createObject("CurrentCharacter", stage);
    copyPlace->transform().setLocalPosition({-4.2f, 0.0f, 10.0f});
    // A yaw of 180 would turn the model straight back towards the camera, as the carousel does;
    // 200 turns the copy 20 degrees further, so it stands slightly aside.
    copyPlace->transform().setEulerAngles({0.0f, 200.0f, 0.0f});

    // The canvas side.
    kv::GameObject& panel = makeRect(root, "CanvasShop", {0.5f, 0.5f}, {0.0f, 0.0f});
    panel.getComponent<kv::RectTransform>()->stretchToParent();
    parts.panel = &panel;
    mount->shopPanel = &panel;
    // The tabs' own layers come first, so the bar and the tabs are drawn over them.
    // Upgrades tab.
    // The list sits on a layer of its own that hides whatever screen the shop opened over.
    kv::GameObject& gadgetLayer = makeLayer(panel, "ScrollViewGadget", kv::colors::hex(0x16213D, 0.96f));
    kv::GameObject& list = makePanel(gadgetLayer, "GadgetList", {900.0f, 420.0f});
    // The panel itself is left on, so that showing or hiding its layer is enough to show or hide
    // the list. The coin card is handled the same way.
    list.setActive(true);
    list.getComponent<kv::RectTransform>()->anchoredPosition = {0.0f, -34.0f};
    auto* gadgets = list.addComponent<GadgetManager>();
    parts.gadgets = gadgets;
    const GadgetRow magnet =
        makeGadgetRow(list, "Magnet", "Pulls in the coins", kv::SpriteIcon::Magnet, palette::stop, -18.0f);
    // The rows are 134 units apart: 116 for the row and 18 for the gap, which gives -18, -152 and
    // -286. Another row would need the list panel to grow by the same step.
    const GadgetRow jetpack = makeGadgetRow(list, "Jetpack", "Flies over the traffic", kv::SpriteIcon::Rocket,
                                            palette::video, -152.0f);
    const GadgetRow shield = makeGadgetRow(list, "Shield", "Shrugs off a crash", kv::SpriteIcon::Shield,
                                           kv::colors::hex(0x3C8CF0), -286.0f);
    gadgets->magnetTimer = progress::gadgetSeconds(progress::Gadget::Magnet);
    gadgets->jetpacktime = progress::gadgetSeconds(progress::Gadget::Jetpack);
    gadgets->shieldTimer = progress::gadgetSeconds(progress::Gadget::Shield);
    // The manager is given the same lists that showState passes to the button looks further down.
    // If they differed, a button could look affordable at one price while the manager worked with
    // another.
    gadgets->coinsformagnet = kMagnetPrices;
    gadgets->coinsforjetpack = kJetpackPrices;
    gadgets->coinsforshield = kShieldPrices;
    gadgets->MagnetCoinText = magnet.price;
    gadgets->JetpackCoinText = jetpack.price;
    gadgets->shieldcoinsText = shield.price;
    gadgets->MagnetSecondsText = magnet.seconds;
    gadgets->JetpackSecondsText = jetpack.seconds;
    gadgets->ShieldSecondsText = shield.seconds;
    gadgets->magnetBar = magnet.pips;
    gadgets->jetPackBar = jetpack.pips;
    gadgets->shieldbar = shield.pips;
    // The corner radius of 8 matches the empty pips, so a filled pip changes its colour and not
    // its shape.
    gadgets->GreenBarSprite = kv::Sprite::roundedRect(8.0f, palette::go);
    // The level keys come from GadgetManager, so the look reads the very entry that the manager
    // names as its own.
    magnet.showState(GadgetManager::kMagnetLevelKey, kMagnetPrices);
    jetpack.showState(GadgetManager::kJetpackLevelKey, kJetpackPrices);
    shield.showState(GadgetManager::kShieldLevelKey, kShieldPrices);
    // The handlers keep a plain pointer to the manager. It sits on the list that holds these
    // buttons, so the two belong to the same part of the tree.
    magnet.upgrade->onClick.addListener([gadgets] { gadgets->MagnetUpdateButtonClick(); });
    jetpack.upgrade->onClick.addListener([gadgets] { gadgets->RocketupdateButtonClick(); });
    shield.upgrade->onClick.addListener([gadgets] { gadgets->ShieldUpdateButtonClick(); });

    // Achievements tab: a card per achievement, its progress and its claim.
    kv::GameObject& trophies = makeLayer(panel, "AchievementsPanel", kv::colors::hex(0x16213D, 0.96f));
    buildAchievementsTab(trophies);
    // ShopManager is never given this layer, so the tab and close handlers below have to switch it
    // themselves.
    trophies.setActive(false);

    kv::GameObject& bar = makeRect(panel, "TopBar", {0.5f, 1.0f}, {0.0f, 92.0f});
    {
        auto* rt = bar.getComponent<kv::RectTransform>();
        // With the anchors spread from 0 to 1 the width in sizeDelta is an addition to the
        // parent's width, so 0 means the full width of the screen; the height stays a fixed 92.
        rt->anchorMin = {0.0f, 1.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
        rt->sizeDelta = {0.0f, 92.0f};
        auto* back = bar.addComponent<kv::Image>();
        back->color = kv::colors::hex(0x1F2B47, 0.94f);
    }
    makeTitle(bar, "Shop", 12.0f);
    kv::Text& coins =
        makeCounter(bar, "Coins", {0.0f, 0.5f}, {20.0f, 0.0f}, kv::SpriteIcon::Coin, palette::gold, 230.0f);
    kv::Button& more = makeRoundButton(bar, "MoreCoins", {0.0f, 0.5f}, 52.0f, {262.0f, 0.0f}, palette::go,
                                       kv::SpriteIcon::Plus);
    kv::Button& close = makeRoundButton(bar, "Close", {1.0f, 0.5f}, 68.0f, {-20.0f, 0.0f}, palette::stop,
                                        kv::SpriteIcon::Close);

    // The order matters: names and icons are matched by index, and the handlers below take
    // tabs[0], tabs[1] and tabs[2] to be characters, upgrades and achievements.
    const std::array<std::string_view, 3> tabNames{"Characters", "Upgrades", "Achievements"};
    const std::array<kv::SpriteIcon, 3> tabIcons{kv::SpriteIcon::Star, kv::SpriteIcon::Rocket,
                                                 kv::SpriteIcon::Trophy};
    std::array<kv::Button*, 3> tabs{};
    // The tabs are placed at x = -262, 0 and 262. At a width of 250 that leaves 12 units between
    // neighbours. They all start with the closed look.
    for (int i = 0; i < 3; ++i)
        tabs[static_cast<size_t>(i)] =
            makeButton(panel, tabNames[static_cast<size_t>(i)], {0.5f, 1.0f}, {250.0f, 62.0f},
                       {-262.0f + 262.0f * static_cast<float>(i), -108.0f}, tabOff(),
                       tabIcons[static_cast<size_t>(i)], tabNames[static_cast<size_t>(i)], 26.0f)
                .button;

    // Characters tab: a transparent swipe area over the carousel, arrows, name, price and the button.
    kv::GameObject& chars = makeRect(panel, "CharacterselectionPanel", {0.5f, 0.5f}, {0.0f, 0.0f});
    chars.getComponent<kv::RectTransform>()->stretchToParent();
    kv::GameObject& swipe = makeRect(chars, "SwipePanel", {0.5f, 0.5f}, {0.0f, 0.0f});
    {
        auto* rt = swipe.getComponent<kv::RectTransform>();
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        // Against stretched anchors, -360 makes the area that much shorter than its parent.
        // Together with the shift of -10 below it leaves 190 units free at the top for the bar and
        // tabs, and 170 at the bottom for the price and the button.
        rt->sizeDelta = {0.0f, -360.0f};
        rt->anchoredPosition = {0.0f, -10.0f};
        swipe.setTag(tag_names::kSwipePanel);
        // The image draws nothing but still gives the area something for a pointer to hit, which
        // is why its raycastTarget is not switched off like that of the decorations.
        swipe.addComponent<kv::Image>()->color = kv::colors::clear;
    }
    kv::Text& name = makeText(chars, "Name", {0.5f, 0.0f}, {500.0f, 60.0f}, {0.0f, 196.0f}, 46.0f, "Jan",
                              kv::TextAnchor::MiddleCenter, true);
    // The arrows are made after the swipe area, so they lie over it and a press on them is not
    // covered by it.
    kv::Button& left = makeRoundButton(chars, "Left", {0.0f, 0.5f}, 92.0f, {40.0f, -10.0f}, palette::neutral,
                                       kv::SpriteIcon::ArrowLeft);
    kv::Button& right = makeRoundButton(chars, "Right", {1.0f, 0.5f}, 92.0f, {-40.0f, -10.0f},
                                        palette::neutral, kv::SpriteIcon::ArrowRight);
    kv::GameObject& priceTag = makeRect(chars, "PriceTag", {0.5f, 0.0f}, {230.0f, 60.0f}, {0.0f, 128.0f});
    {
        auto* back = priceTag.addComponent<kv::Image>();
        back->setSprite(kv::Sprite::roundedRect(30.0f, kv::colors::hex(0x1F2B47, 0.92f)));
        back->raycastTarget = false;
        makeIcon(priceTag, "Lock", {0.0f, 0.5f}, 34.0f, {18.0f, 0.0f}, kv::SpriteIcon::Lock,
                 palette::caption);
        makeIcon(priceTag, "Coin", {0.0f, 0.5f}, 34.0f, {60.0f, 0.0f}, kv::SpriteIcon::Coin, palette::gold);
    }
    kv::Text& price = makeText(priceTag, "Price", {0.0f, 0.5f}, {120.0f, 52.0f}, {102.0f, 0.0f}, 32.0f, "0",
                               kv::TextAnchor::MiddleLeft, true, palette::gold);
    // The caption and icon are starting values; CarouselButtonLooks replaces them once a valid
    // character is centred.
    MadeButton select = makeButton(chars, "SelectButton", {0.5f, 0.0f}, {280.0f, 86.0f}, {0.0f, 28.0f},
                                   buttonLook(palette::go), kv::SpriteIcon::Check, "Choose", 32.0f);

    // The coin panel, beside the shop panel (the shop hides while it is open).
    kv::GameObject& coinLayer = makeLayer(root, "Buycoinspanel", palette::dim);
    // Tall enough that the offer line keeps clear of Back and Watch.
    kv::GameObject& coinCard = makePanel(coinLayer, "Card", {620.0f, 420.0f});
    coinCard.setActive(true);
    makeTitle(coinCard, "More coins");
    makeIcon(coinCard, "Coin", {0.5f, 0.5f}, 90.0f, {0.0f, 20.0f}, kv::SpriteIcon::Coin, palette::gold);
    // The amount is written out in the text and not read from the reward, so if the reward changes
    // this line has to be changed by hand.
    makeText(coinCard, "Offer", {0.5f, 0.5f}, {580.0f, 44.0f}, {0.0f, -60.0f}, 28.0f,
             "Watch a short video for 2000 coins", kv::TextAnchor::MiddleCenter, false, palette::caption);
    MadeButton watch = makeButton(coinCard, "Watch", {0.5f, 0.0f}, {250.0f, 84.0f}, {130.0f, 28.0f},
                                  buttonLook(palette::video), kv::SpriteIcon::Video, "Watch");
    MadeButton back = makeButton(coinCard, "Back", {0.5f, 0.0f}, {230.0f, 84.0f}, {-130.0f, 28.0f},
                                 buttonLook(palette::neutral), kv::SpriteIcon::ArrowLeft, "Back");
    coinLayer.setActive(false);
    const menus::RewardedOfferPanels offers = menus::buildRewardedOfferPanels(root, nullptr);
    RewardedVideoAdz* offer = offers.offers;
    watch.button->onClick.addListener([offer] { offer->ShowRewardedCnfrm("Coins"); });

    // The carousel and its companion.
    kv::GameObject* selectorObject = scene.createObject("CharacterSelection", &root);
    // The carousel's object hangs under the root and not under the panel, so closing the panel
    // does not switch it off, nor the button looks added to it later.
    auto* carousel = selectorObject->addComponent<CharacterSelection>();
    auto* callback = selectorObject->addComponent<CSCallback>();
    parts.carousel = carousel;
    callback->characterSelection = carousel;
    callback->currentCharacterParent = copyPlace;
    const char* names[] = {"Jan", "Avni"};
    const char* copies[] = {kJanCopy, kAvniCopy};
    // The index is the one link between a character's name, model, template and id. Position 0 is
    // Jan in each of the lists, so a new character must be added at the same place in all of them,
    // in registerCopies as well.
    for (int i = 0; i < 2; ++i) {
        kv::GameObject* model = scene.createObject(std::string("Carousel ") + names[i], carouselRoot);
        buildModel(*model, i);
        // Models face +Z, away from the camera; the carousel shows their faces.
        model->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
        Character c;
        c.id = i;
        c.obj = model;
        c.name = names[i];
        c.description =
            i == 0 ? "Quick on his feet, first on the street." : "Light as a feather over every hurdle.";
        c.price = i == 0 ? 0 : kAvniPrice;
        c.opened = i == 0;
        c.boughtprefstring = i == 0 ? kJanBoughtKey : kAvniBoughtKey;
        // The default stands in when nothing has been saved under the key: 1 makes Jan owned in a
        // fresh store, 0 leaves Avni to be bought.
        c.boughtintdefaultvalue = i == 0 ? 1 : 0;
        c.copyTemplate = copies[i];
        // The character is moved from here, so the line below uses model and names[i] and not c.
        // Both lists are filled in the same pass and keep the same order.
        carousel->characters.push_back(std::move(c));
        shop->characters.push_back({model, i, names[i]});
    }
    carousel->xOffset = kCarouselSpacing;
    carousel->startObjectScale = glm::vec3(1.4f);
    carousel->zoomObjectScale = glm::vec3(1.9f);
    carousel->rootUI = &chars;
    carousel->buyUIButton = select.button;
    carousel->charNameUIText = &name;
    // Unlit ignores the lights, so a model wearing this material shows as one flat dark shape.
    carousel->closeMaterial =
        kv::makeMaterial(kv::colors::hex(0x141A2E), kv::Shader::Unlit, "Locked character");
    carousel->priceText = &price;
    carousel->selectButtonText = select.label;
    carousel->pricebutton = &priceTag;
    carousel->selectsprite = buttonLook(palette::go);
    carousel->selectedsprtie = buttonLook(palette::neutral);
    carousel->shopmanager = shop;
    carousel->leftButton = &left.gameObject();
    carousel->rightbutton = &right.gameObject();
    left.onClick.addListener([carousel] { carousel->leftclickbutton(); });
    right.onClick.addListener([carousel] { carousel->Rightclickbutton(); });
    select.button->onClick.addListener([carousel] { carousel->ClickToSelectCharacter(); });

    shop->SelectButton = &select.button->gameObject();
    shop->CanvasShop = &panel;
    shop->ScrollViewGadget = &gadgetLayer;
    // The same object serves as selectorUi here and as rootUI of the carousel, so the manager and
    // the carousel both act on it. That is why the handlers below call the two in a fixed order.
    shop->CharacterselectionPanel = &chars;
    shop->currentSelectedCharacter = copyPlace;
    shop->selectorUi = &chars;
    shop->CharacterSelectorRoot = carouselRoot;
    shop->YellowCharacterSprite = shop->YellowGadgetSprite = shop->YellowAchievementSprite = tabOn();
    shop->BlueCharacterSprite = shop->BlueGadgetSprite = shop->BlueAchievementSprite = tabOff();
    shop->YellowCharacterButton = &tabs[0]->gameObject();
    shop->YellowGadgetButton = &tabs[1]->gameObject();
    shop->YellowAchievementButton = &tabs[2]->gameObject();
    // The pre-run scene also reads this field, to give its backdrop the coin panel to watch, so it
    // has to be set before ensureShop returns.
    shop->Buycoinspanel = &coinLayer;
    // A pointer captured by value keeps the handlers free of this function's locals, which are
    // gone by the time a button is clicked.
    kv::GameObject* trophiesObject = &trophies;
    tabs[0]->onClick.addListener([shop, carousel, trophiesObject] {
        trophiesObject->setActive(false);
        shop->characterSelectionButtonClicked();
        carousel->ShowSelector();
    });
    // The carousel is closed before the manager opens the list. Its models are drawn in 3D apart
    // from the canvas, so changing the canvas panels alone would not deal with them.
    tabs[1]->onClick.addListener([shop, carousel, trophiesObject] {
        trophiesObject->setActive(false);
        carousel->CloseSelector();
        shop->GadgetSelectionPanelButtonClicked();
    });
    tabs[2]->onClick.addListener([shop, carousel, trophiesObject] {
        carousel->CloseSelector();
        shop->AchievementButtonClicked();
        // Switched on last, after the manager has made its own change of tab.
        trophiesObject->setActive(true);
    });
    // The achievements layer must be hidden here as well. The Shop button of the pre-run screen
    // calls just the manager and the carousel, so a layer left on would come back together with
    // the panel.
    close.onClick.addListener([shop, carousel, trophiesObject] {
        trophiesObject->setActive(false);
        carousel->CloseSelector();
        shop->closeShopButtonclicked();
    });
    more.onClick.addListener([shop, carousel] {
        carousel->CloseSelector();
        shop->BuycoinButtonclick();
    });
    back.button->onClick.addListener([shop, carousel] {
        shop->bundleclosebuttonclicked();
        // Opening the coin panel closed the carousel, so coming back has to show it again.
        carousel->ShowSelector();
    });
    // The wallet on the top bar follows the store every frame (a number that did not change costs nothing).
    auto* looks = selectorObject->addComponent<CarouselButtonLooks>();
    looks->carousel = carousel;
    looks->label = select.label;
    looks->buy = select.button;
    looks->left = &left;
    looks->right = &right;
    auto* wallet = root.addComponent<WalletLabel>();
    wallet->label = &coins;
    // The shop is left closed once it is fully wired, and opening it is up to the scene. The
    // characters panel keeps its own active flag, while the gadget layer is switched off so that
    // it does not appear with the first opening.
    panel.setActive(false);
    gadgetLayer.setActive(false);
    // Holds the same five parts that liveShop finds later, so a caller need not know whether the
    // shop was just built or reused.
    return parts;
}

}  // namespace menu_scenes
