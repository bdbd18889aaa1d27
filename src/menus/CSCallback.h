// CSCallback: the carousel's companion; shows a copy of the selected character outside the carousel.
#pragma once

#include "menus/Character.h"
#include "platform/core/engine.h"
#include "progress/Strings.h"

class CharacterSelection;

class CSCallback : public kv::Component {
  public:
    kv::Ref<CharacterSelection> characterSelection;
    kv::Ref<kv::GameObject> currentCharacterParent;
    Strings prefstring;

    void OnInit();
    void OnShowSelector();
    void OnCloseSelector();
    void OnSwipe(int index, const Character& character);
    void OnClickToSelectCharacter(int index, Character& character);

  private:
    void showCopyOf(const Character& character);
};
