// The pre-run screen: the shop opens on its characters tab over a stage, and the run button starts
// the run. A button brings the shop back after it was closed.
#include "menus/CharacterSelection.h"
#include "menus/ShopManager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "runflow/gameoverUIManager.h"
#include "scenes/menu/back_key_panels.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/menu/shop_canvas.h"
#include "scenes/menu/street_corner.h"
#include "widgets/back_key.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

namespace {

// The shop button is for bringing a closed shop back; while the shop is open it stays away.
class ShopReopener : public kv::Component {
  public:
    kv::Ref<kv::GameObject> shopPanel;
    kv::Ref<kv::GameObject> button;
    void Update() override {
        kv::GameObject* panel = shopPanel.get();
        kv::GameObject* b = button.get();
        if (b) b->setActive(!panel || !panel->activeSelf());
    }
};

// Opens the shop's characters tab when the pre-run screen starts.
class OpenShopOnStart : public kv::Component {
  public:
    kv::Ref<ShopManager> shop;
    kv::Ref<CharacterSelection> carousel;
    void Start() override {
        if (ShopManager* s = shop.get()) s->characterSelectionButtonClicked();
        if (CharacterSelection* c = carousel.get()) c->ShowSelector();
    }
};

}  // namespace

void buildSelectionScene(kv::Scene& scene) {
    buildSelectionSceneOn(scene, Backdrop::Street);
}

void buildSelectionSceneOn(kv::Scene& scene, Backdrop backdrop) {
    kv::GameObject* runners = nullptr;
    if (backdrop == Backdrop::Street)
        runners = makeStreetCorner(scene, kPreRunCorner, true).runners;
    else
        makeBackdrop(scene, kv::colors::hex(0x6FA8DC), kv::colors::hex(0x4F7F9F), true);
    makeMenuMusic(scene);
    const ShopParts shop = ensureShop(scene);
    // The chosen character idles on the street while the shop is closed; the carousel shows the
    // characters while it is open.
    if (runners) {
        auto* aside = scene.createObject("Backdrop")->addComponent<HideWhileShopOpen>();
        aside->content = runners;
        aside->shopPanel = shop.panel;
        aside->coinPanel = shop.shop ? shop.shop->Buycoinspanel.get() : nullptr;
    }
    kv::GameObject& canvas = makeCanvas(scene, "PreRun", 30);
    auto* opener = canvas.addComponent<OpenShopOnStart>();
    opener->shop = shop.shop;
    opener->carousel = shop.carousel;

    // Both stand above the small banner that the bottom-left corner shows (50 units tall, as this
    // canvas scales with the height as the advert layer does), on one line.
    constexpr float kAboveBanner = 80.0f;
    MadeButton run = makeButton(canvas, "Start", {1.0f, 0.0f}, {250.0f, 96.0f}, {-28.0f, kAboveBanner},
                                buttonLook(palette::go), kv::SpriteIcon::Play, "RUN", 44.0f);
    auto* starter = run.button->gameObject().addComponent<gameoverUIManager>();
    ShopManager* manager = shop.shop;
    CharacterSelection* carousel = shop.carousel;
    run.button->onClick.addListener([manager, carousel, starter] {
        // The shop stays behind in its own scene; the run starts with it closed.
        if (carousel) carousel->CloseSelector();
        if (manager) manager->closeShopButtonclicked();
        starter->startGame();
    });
    MadeButton reopen = makeButton(canvas, "OpenShop", {0.0f, 0.0f}, {250.0f, 96.0f}, {28.0f, kAboveBanner},
                                   buttonLook(palette::video), kv::SpriteIcon::Cart, "Shop", 40.0f);
    auto* reopener = canvas.addComponent<ShopReopener>();
    reopener->shopPanel = shop.panel;
    reopener->button = &reopen.button->gameObject();
    reopen.button->onClick.addListener([manager, carousel] {
        if (manager) manager->characterSelectionButtonClicked();
        if (carousel) carousel->ShowSelector();
    });
    // Back closes the shop's panels; the bare pre-run screen keeps its RUN and Shop buttons.
    addShopPanels(*canvas.addComponent<widgets::BackKeyRule>(), shop);
}

}  // namespace menu_scenes
