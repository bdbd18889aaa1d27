// The copy is made from the character's template, so it looks like the model without sharing its
// objects with the carousel.
#include "menus/CSCallback.h"

#include "menus/CharacterSelection.h"
#include "platform/anim/animator.h"
#include "platform/prefs/prefs_store.h"

// Adds a copy at the parent's origin without removing an earlier one, so a caller that replaces
// the copy has to destroy the old one itself. A missing parent or an empty template adds nothing.
void CSCallback::showCopyOf(const Character& character) {
    kv::GameObject* parent = currentCharacterParent.get();
    if (!parent || character.copyTemplate.empty()) return;
    if (kv::GameObject* copy =
            engine().instantiate(character.copyTemplate, {}, {1, 0, 0, 0}, &parent->transform()))
        copy->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
}

// The carousel's Init calls this last, once startIndex is settled; an index outside the list shows
// no copy.
void CSCallback::OnInit() {
    prefstring = Strings();
    CharacterSelection* carousel = characterSelection.get();
    if (!carousel) return;
    const int index = carousel->startIndex;
    if (index < 0 || index >= static_cast<int>(carousel->characters.size())) return;
    showCopyOf(carousel->characters[static_cast<size_t>(index)]);
    if (kv::GameObject* parent = currentCharacterParent.get()) parent->setActive(true);
}

void CSCallback::OnShowSelector() {
    if (kv::GameObject* parent = currentCharacterParent.get()) parent->setActive(false);
}

void CSCallback::OnCloseSelector() {
    if (kv::GameObject* parent = currentCharacterParent.get()) parent->setActive(true);
}

void CSCallback::OnSwipe(int, const Character&) {}

void CSCallback::OnClickToSelectCharacter(int index, Character& character) {
    CharacterSelection* carousel = characterSelection.get();
    if (!carousel) return;
    // ClickToSelectCharacter has opened the record before it gets here; a direct call with a
    // locked one only opens it and selects nothing.
    if (!character.opened) {
        carousel->OpenCharacter(index);
        return;
    }
    carousel->SelectCharacter(index);
    if (kv::GameObject* parent = currentCharacterParent.get()) {
        const auto& children = parent->transform().children();
        // The copy shown before is taken to be the parent's first child; if it stayed, two models
        // would stand at the same spot.
        if (!children.empty()) engine().destroy(&children.front()->gameObject());
    }
    showCopyOf(character);
    // SelectCharacter has just written index under this key; id equals index, so both writes
    // agree.
    kv::PrefsStore::of(engine()).setInt(prefstring.Playerselected, character.id);
    if (kv::GameObject* model = character.obj.get())
        if (auto* animator = model->getComponent<kv::Animator>()) animator->setBool("selected", true);
}
