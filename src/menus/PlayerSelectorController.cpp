// Reads the one chosen-character reader, so a damaged store shows Jan rather than nobody.
#include "menus/PlayerSelectorController.h"

#include "progress/chosen_character.h"

void PlayerSelectorController::Start() {
    showStored();
}

void PlayerSelectorController::OnEnable() {
    // The main menu hides its stand while the shop is open over it; the choice may have changed.
    showStored();
}

void PlayerSelectorController::showStored() {
    prefstring = Strings();
    const bool avni = progress::chosenCharacter(engine()) == progress::kAvni;
    if (kv::GameObject* jan = janGameObject.get()) jan->setActive(!avni);
    if (kv::GameObject* a = AvniGameObject.get()) a->setActive(avni);
}
