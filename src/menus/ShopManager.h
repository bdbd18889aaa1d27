// ShopManager: the shop canvas's tabs (characters, gadgets, achievements) and its coin panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/sprite.h"
#include "progress/Strings.h"

namespace kv {
class Text;
}

// One entry of the shop's character list: an object in the scene with its id and name.
struct Characters {
    kv::Ref<kv::GameObject> character;
    int32_t id = 0;
    std::string name;
};

// Opens and closes the shop by switching separately referenced objects on and off. No current tab
// is stored: each handler sets its own panels and passes its tab to paintTabs, so a new panel must
// be added to every handler that should hide it.
class ShopManager : public kv::Component {
  public:
    kv::Ref<kv::Text> CharacterName;
    kv::Ref<kv::GameObject> SelectButton;
    kv::Ref<kv::Text> SelectButtonText;
    kv::Ref<kv::GameObject> CanvasShop;
    kv::Ref<kv::GameObject> ScrollViewGadget;
    kv::Ref<kv::GameObject> CharacterselectionPanel;
    kv::Ref<kv::GameObject> currentSelectedCharacter;
    kv::Ref<kv::GameObject> selectorUi;
    kv::Ref<kv::GameObject> CharacterSelectorRoot;
    // Yellow is the look of the active tab, blue that of the other two.
    kv::Sprite YellowCharacterSprite, YellowGadgetSprite, YellowAchievementSprite;
    kv::Sprite BlueCharacterSprite, BlueGadgetSprite, BlueAchievementSprite;
    kv::Ref<kv::GameObject> YellowCharacterButton;
    kv::Ref<kv::GameObject> YellowGadgetButton;
    kv::Ref<kv::GameObject> YellowAchievementButton;
    std::vector<Characters> characters;
    kv::Ref<kv::GameObject> charactersparent;
    Strings prefstring;
    int32_t selectedPlayerindex = 0;
    // Position moved by the left and right buttons; it starts at the first entry and the left
    // button keeps it from going below 0.
    int32_t activescrollPlayerindex = 0;
    kv::Ref<kv::GameObject> Buycoinspanel;

    void Start() override;

    // Button handlers.
    void characterSelectionButtonClicked();
    void GadgetSelectionPanelButtonClicked();
    void AchievementButtonClicked();
    void shopButtonClick();
    void closeShopButtonclicked();
    void BuycoinButtonclick();
    void bundleclosebuttonclicked();
    void LeftButtonClick();
    void rightButtonclick();

  private:
    // Picks the tab sprites only; it does not decide which panels are shown.
    enum class Tab { Character, Gadget, Achievement };
    void paintTabs(Tab active);
};
