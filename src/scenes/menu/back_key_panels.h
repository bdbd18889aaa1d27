// The panels the Back key closes on the screens around the run, found by the names their builders
// give them: the rewarded offers' panels and the shop's.
#pragma once

namespace kv {
class GameObject;
}
namespace widgets {
class BackKeyRule;
}

namespace menu_scenes {

struct ShopParts;

// Under a canvas that holds rewarded offers: the confirm panel closes by its "Not now", and the
// loading indicator is a wait (the key does nothing over it).
void addOfferPanels(widgets::BackKeyRule& rule, kv::GameObject& canvasRoot);
// The shop's offers, its coin panel (closed by its Back button) and the shop itself (its close
// button), top-most first.
void addShopPanels(widgets::BackKeyRule& rule, const ShopParts& shop);

}  // namespace menu_scenes
