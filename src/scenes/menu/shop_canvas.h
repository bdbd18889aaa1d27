// The shop canvas that survives scene loads: tabs, the 3D carousel of Jan and Avni, the gadget
// upgrades and the coin panel. Built by the first scene that needs it; later scenes share it.
#pragma once

#include <memory>

namespace kv {
class AnimatorController;
class Button;
class GameObject;
class Scene;
}  // namespace kv
class CharacterSelection;
class GadgetManager;
class ShopManager;

namespace menu_scenes {

// Avni's price and her bought key; Jan is owned from the start.
inline constexpr int kAvniPrice = 3000;
inline constexpr char kJanBoughtKey[] = "JanBought";
inline constexpr char kAvniBoughtKey[] = "AvniBought";

// Idle and "Selected" states switched by the bool "selected", for the carousel and menu models.
std::shared_ptr<const kv::AnimatorController> shopAnimation();

struct ShopParts {
    kv::GameObject* root = nullptr;   // "Canvasshop", persistent
    kv::GameObject* panel = nullptr;  // CanvasShop
    ShopManager* shop = nullptr;
    CharacterSelection* carousel = nullptr;
    GadgetManager* gadgets = nullptr;
};

// The live shop when one has survived an earlier scene; otherwise builds it inside the scene's build
// (it moves to the persistent scene when it wakes).
ShopParts ensureShop(kv::Scene& scene);
// The live shop's parts, or all null.
ShopParts liveShop();

}  // namespace menu_scenes
