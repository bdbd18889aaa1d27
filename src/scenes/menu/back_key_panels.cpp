// Closing a panel is pressing its own button, so the Back key leaves the screen exactly as that
// button would (the coin panel's Back brings the characters tab back, for one).
#include "scenes/menu/back_key_panels.h"

#include "platform/core/transform.h"
#include "scenes/menu/shop_canvas.h"
#include "widgets/back_key.h"

namespace menu_scenes {

void addOfferPanels(widgets::BackKeyRule& rule, kv::GameObject& canvasRoot) {
    kv::Transform* offers = canvasRoot.transform().find("RewardedOffers");
    if (!offers) return;
    if (kv::Transform* loading = offers->find("LoadingPanel")) rule.addWait(&loading->gameObject());
    rule.addPanel(offers->gameObject(), "ConfirmPanel", "Box/NotNow");
}

void addShopPanels(widgets::BackKeyRule& rule, const ShopParts& shop) {
    if (!shop.root) return;
    addOfferPanels(rule, *shop.root);
    rule.addPanel(*shop.root, "Buycoinspanel", "Card/Back");
    rule.addPanel(*shop.root, "CanvasShop", "TopBar/Close");
}

}  // namespace menu_scenes
