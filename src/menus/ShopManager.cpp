// Each handler shows and hides a fixed set of the shop's panels; the tab looks follow the panel.
#include "menus/ShopManager.h"

#include "platform/ui/image.h"

namespace {
void show(const kv::Ref<kv::GameObject>& object) {
    if (kv::GameObject* o = object.get()) o->setActive(true);
}
void hide(const kv::Ref<kv::GameObject>& object) {
    if (kv::GameObject* o = object.get()) o->setActive(false);
}
// The sprite goes on an Image of the tab object itself; a tab without one keeps its look.
void paint(const kv::Ref<kv::GameObject>& tab, const kv::Sprite& look) {
    if (kv::GameObject* o = tab.get())
        if (auto* image = o->getComponent<kv::Image>()) image->setSprite(look);
}
}  // namespace

void ShopManager::Start() {
    prefstring = Strings();
    // The character objects are hidden apart from the canvas, as they have their own references
    // and would otherwise show before a tab is opened.
    hide(CharacterSelectorRoot);
    hide(currentSelectedCharacter);
}

// Gives the active tab its yellow sprite and the other two their blue ones. All three are
// repainted each time, so no earlier highlight has to be remembered.
void ShopManager::paintTabs(Tab active) {
    paint(YellowCharacterButton, active == Tab::Character ? YellowCharacterSprite : BlueCharacterSprite);
    paint(YellowGadgetButton, active == Tab::Gadget ? YellowGadgetSprite : BlueGadgetSprite);
    paint(YellowAchievementButton,
          active == Tab::Achievement ? YellowAchievementSprite : BlueAchievementSprite);
}

void ShopManager::characterSelectionButtonClicked() {
    // The list holds addresses, so the references are reached in place instead of being copied.
    for (auto* o : {&SelectButton, &CanvasShop, &CharacterselectionPanel, &selectorUi, &CharacterSelectorRoot,
                    &currentSelectedCharacter})
        show(*o);
    hide(ScrollViewGadget);
    paintTabs(Tab::Character);
}

// LoadingScreen also calls this to open the shop, so it shows the canvas itself and does not rely
// on shopButtonClick having run.
void ShopManager::GadgetSelectionPanelButtonClicked() {
    show(CanvasShop);
    show(ScrollViewGadget);
    for (auto* o : {&SelectButton, &selectorUi, &CharacterselectionPanel, &charactersparent,
                    &CharacterSelectorRoot, &currentSelectedCharacter})
        hide(*o);
    paintTabs(Tab::Gadget);
}

void ShopManager::AchievementButtonClicked() {
    show(CanvasShop);
    for (auto* o : {&SelectButton, &selectorUi, &ScrollViewGadget, &CharacterselectionPanel,
                    &charactersparent, &currentSelectedCharacter})
        hide(*o);
    paintTabs(Tab::Achievement);
}

void ShopManager::shopButtonClick() {
    show(CanvasShop);
}

// The gadget list, the character panel and the tab sprites keep their state; only a tab handler
// sets them again.
void ShopManager::closeShopButtonclicked() {
    for (auto* o :
         {&SelectButton, &selectorUi, &CanvasShop, &currentSelectedCharacter, &CharacterSelectorRoot})
        hide(*o);
}

// The coin panel takes the canvas's place, so the canvas is hidden along with the character
// objects.
void ShopManager::BuycoinButtonclick() {
    show(Buycoinspanel);
    for (auto* o : {&CanvasShop, &CharacterselectionPanel, &charactersparent, &CharacterSelectorRoot,
                    &currentSelectedCharacter})
        hide(*o);
}

void ShopManager::bundleclosebuttonclicked() {
    hide(Buycoinspanel);
    show(CanvasShop);
    // Closing the coin panel lands on the character tab, even if the gadget or achievement tab was
    // open before.
    characterSelectionButtonClicked();
}

void ShopManager::LeftButtonClick() {
    // Stops at 0 with no wrap to the last character; the step changes only the index, not what is
    // displayed.
    if (activescrollPlayerindex > 0) --activescrollPlayerindex;
}

void ShopManager::rightButtonclick() {
    if (activescrollPlayerindex < static_cast<int32_t>(characters.size())) ++activescrollPlayerindex;
}
