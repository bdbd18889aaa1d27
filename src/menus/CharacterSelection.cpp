// The carousel reads the pointer once per frame. Positions are the root's local x, which is the
// carousel's own axis whatever camera it hangs under.
#include "menus/CharacterSelection.h"

#include <algorithm>
#include <cmath>

#include "menus/CSCallback.h"
#include "menus/ShopManager.h"
#include "platform/anim/animator.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/chosen_character.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"

namespace {
// Runs a row of character models under one root that slides along its local x: model i sits at
// xOffset * i, so the root at -xOffset * i centres it. Init builds the row and has to come before
// the rest. Each frame Update moves the root by drag or glide and sets the arrows. Arrows, drags
// and ShowSelector meet in ChangeCurrentIndex, which refreshes the price, look and name and tells
// the CSCallback. ClickToSelectCharacter debits the wallet, stores the purchase and hands the
// choice to the callback.
constexpr char kRootName[] = "CharacterSelectorRoot";

void setShown(const kv::Ref<kv::GameObject>& object, bool shown) {
    if (kv::GameObject* o = object.get()) o->setActive(shown);
}
void setButtonEnabled(const kv::Ref<kv::GameObject>& object, bool on) {
    if (kv::GameObject* o = object.get())
        if (auto* button = o->getComponent<kv::Button>()) button->setEnabled(on);
}
float clamp01(float f) {
    return std::clamp(f, 0.0f, 1.0f);
}
}  // namespace

// With xOffset 1 and two characters the root may sit from -1 to 0: from 0, a drag of 0.4 leads to
// -0.4 and one of 1.7 stops at -1. A negative xOffset puts the far end above 0, hence the min and
// max, as std::clamp needs its bounds in order. A count of 0 is taken as 1, which pins the root at
// 0.
float CharacterSelection::dragTarget(float startX, float dragX, float xOffset, int count) {
    const float lowest = xOffset * static_cast<float>(1 - std::max(count, 1));
    return std::clamp(startX - dragX, std::min(lowest, 0.0f), std::max(lowest, 0.0f));
}

// With xOffset 1, a root at -0.6 rounds to -1 and shows index 1; at -0.5 it still shows 0, and at
// -1.5 it shows 2. An xOffset of 0 has no steps to count, so it gives 0 instead of dividing.
int CharacterSelection::indexAt(float x, float xOffset) {
    if (xOffset == 0.0f) return 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::fabs(std::nearbyint(x / xOffset)));
}

void CharacterSelection::Init() {
    prefstring = Strings();
    startIndex = progress::chosenCharacter(engine());
    if (!valid(startIndex)) startIndex = 0;
    buttonclickindex = frontindex = startIndex;
    callback = gameObject().getComponent<CSCallback>();
    // An existing root of this name is reused; otherwise one is created under the main camera, or
    // with no parent when there is no camera.
    kv::GameObject* found = engine().find(kRootName);
    if (!found) {
        kv::Camera* camera = kv::Camera::main(engine());
        found = engine().createObject(kRootName, camera ? &camera->gameObject() : nullptr);
    }
    root = found;
    materials.assign(characters.size(), {});
    for (size_t i = 0; i < characters.size(); ++i) {
        Character& c = characters[i];
        kv::GameObject* model = c.obj.get();
        if (!model) continue;
        model->setActive(true);
        model->transform().setParent(&found->transform(), false);
        model->transform().setLocalPosition({xOffset * static_cast<float>(i), kModelY, 0.0f});
        model->transform().setLocalScale(startObjectScale);
        std::vector<kv::MeshRenderer*> parts;
        model->getComponentsInChildren(parts, true);
        // Saved before setLook below can swap in closeMaterial, or the model's own materials would
        // be lost. setLook pairs them with the parts by position, so both places must collect the
        // parts in the same way.
        for (kv::MeshRenderer* part : parts) materials[i].push_back(part->sharedMaterial);
        // A character bought in an earlier session is as open as the ones the list opens: the
        // look follows what the player owns, or a bought and chosen one came back as a silhouette.
        if (isBought(c)) c.opened = true;
        if (!c.opened) setLook(static_cast<int>(i), false);
    }
    found->setActive(false);
    if (CSCallback* cb = callback.get()) cb->OnInit();
}

// Puts back the materials Init saved, or covers each part with closeMaterial. A part beyond the
// saved list keeps what it has.
void CharacterSelection::setLook(int index, bool own) {
    if (!valid(index)) return;
    kv::GameObject* model = characters[static_cast<size_t>(index)].obj.get();
    if (!model) return;
    std::vector<kv::MeshRenderer*> parts;
    model->getComponentsInChildren(parts, true);
    const auto& saved = materials[static_cast<size_t>(index)];
    for (size_t p = 0; p < parts.size(); ++p)
        parts[p]->sharedMaterial =
            own ? (p < saved.size() ? saved[p] : parts[p]->sharedMaterial) : closeMaterial;
}

void CharacterSelection::setSelectedFlag(int index, bool on) {
    if (!valid(index)) return;
    if (kv::GameObject* model = characters[static_cast<size_t>(index)].obj.get())
        if (auto* animator = model->getComponent<kv::Animator>()) animator->setBool("selected", on);
}

// A character whose default is 1 is owned without a stored key.
bool CharacterSelection::isBought(const Character& c) const {
    return kv::PrefsStore::of(engine()).getInt(c.boughtprefstring, c.boughtintdefaultvalue) == 1;
}

void CharacterSelection::ShowSelector() {
    v.x = -(xOffset * static_cast<float>(current));
    if (CSCallback* cb = callback.get()) cb->OnShowSelector();
    isSelectorOn = true;
    setShown(root, true);
    setShown(rootUI, true);
    if (!valid(startIndex)) return;
    // Set before GoToCharacter, so ChangeCurrentIndex finds the index equal to the selected one
    // and shows it as selected rather than as one still to choose.
    selectedCharacter = startIndex;
    GoToCharacter(startIndex);
    frontindex = startIndex;
}

void CharacterSelection::CloseSelector() {
    if (CSCallback* cb = callback.get()) cb->OnCloseSelector();
    isSelectorOn = false;
    setShown(root, false);
    setShown(rootUI, false);
}

// Jumps there without a glide. The change is forced because the index may already be current while
// the button, price and look still need refreshing. The root moves before the index is checked, so
// pass a valid one.
void CharacterSelection::GoToCharacter(int index) {
    if (kv::GameObject* r = root.get())
        r->transform().setLocalPosition({-xOffset * static_cast<float>(index), 0.0f, zAxis});
    ChangeCurrentIndex(index, true);
    isScaling = true;
}

// An index outside the list is ignored, which is what stops the arrows at both ends. Unforced, an
// index that is already current ends early, so a drag calling this each frame refreshes the
// interface only when the centred character changes.
void CharacterSelection::ChangeCurrentIndex(int index, bool force) {
    if (!valid(index)) return;
    frontindex = index;
    if (index == current && !force) return;
    current = buttonclickindex = index;
    Character& c = characters[static_cast<size_t>(index)];
    kv::Button* buy = buyUIButton.get();
    kv::Image* buyLook = buy ? buy->image() : nullptr;
    if (index != selectedCharacter) {
        if (buyLook) buyLook->setSprite(selectsprite);
        setSelectedFlag(index, false);
        if (kv::Text* t = priceText.get()) t->setNumber(c.price);
    } else {
        if (buyLook) buyLook->setSprite(selectedsprtie);
        setSelectedFlag(index, true);
        // Here current equals selectedCharacter, so a character merely swiped past is not stored
        // as the choice.
        kv::PrefsStore::of(engine()).setInt(prefstring.Playerselected, current);
    }
    if (isBought(c)) {
        setShown(pricebutton, false);
    } else {
        setShown(pricebutton, true);
        if (kv::Text* t = priceText.get()) t->setNumber(c.price);
    }
    setLook(index, c.opened);
    if (kv::Text* t = charNameUIText.get()) t->setText(c.name);
    if (CSCallback* cb = callback.get()) cb->OnSwipe(index, c);
}

void CharacterSelection::Update() {
    // Runs first because a drag can change frontindex, and the arrows below then follow in the
    // same frame.
    swipeLoop();
    const int last = static_cast<int>(characters.size()) - 1;
    if (frontindex == last) {
        setButtonEnabled(rightbutton, false);
        setButtonEnabled(leftButton, true);
    }
    if (frontindex <= 0) {
        setButtonEnabled(rightbutton, true);
        setButtonEnabled(leftButton, false);
    }
}

// A drag's start and its later points are both taken at kPointerDepth, so their difference is
// measured at one depth. Without a camera or input the result is zero, which swipeLoop takes as no
// drag.
glm::vec3 CharacterSelection::pointerWorld() const {
    const kv::Camera* camera = kv::Camera::main(engine());
    const kv::InputSystem* input = engine().services().get<kv::InputSystem>();
    if (!camera || !input) return glm::vec3(0.0f);
    const glm::vec2 p = input->mousePosition();
    return camera->screenToWorldPoint({p.x, p.y, kPointerDepth});
}

// Handles press, glide, drag, release and zoom in that order. The drag comes after the glide and
// overwrites its position, so the pointer decides while it is held.
void CharacterSelection::swipeLoop() {
    kv::GameObject* r = root.get();
    const kv::InputSystem* input = engine().services().get<kv::InputSystem>();
    if (!r || !input) return;
    kv::Transform& rt = r->transform();
    const float dt = time().deltaTime();
    const int count = static_cast<int>(characters.size());
    if (input->getMouseButtonDown(0) && OnSwipePanel()) {
        mouseOriginX = pointerWorld();
        v.x = rt.localPosition().x;
    } else {
        const glm::vec3 target{-xOffset * static_cast<float>(current), 0.0f, zAxis};
        const glm::vec3 at = rt.localPosition();
        // Covers a share of the remaining way: at zoomSpeed 10 a 0.016 s frame moves 16% of it.
        // The clamp keeps a frame longer than 0.1 s from overshooting.
        rt.setLocalPosition(at + (target - at) * clamp01(zoomSpeed * dt));
    }
    // A press off the swipe panel leaves the origin at zero, so holding the button there drags
    // nothing.
    if (input->getMouseButton(0) && mouseOriginX != glm::vec3(0.0f)) {
        const glm::vec3 m = pointerWorld();
        mouseOffsetX = {mouseOriginX.x - m.x, 0.0f, zAxis};
        // The root follows the pointer: pressed at 0.5 and now at 0.1, the offset is 0.4 and a
        // root that started at 0 goes to -0.4.
        rt.setLocalPosition({dragTarget(v.x, mouseOffsetX.x, xOffset, count), 0.0f, zAxis});
        isScaling = true;
        ChangeCurrentIndex(indexAt(rt.localPosition().x, xOffset), false);
    }
    if (input->getMouseButtonUp(0)) {
        v.x = rt.localPosition().x;
        // Ends the drag; from the next frame the glide settles the root on the current character.
        mouseOriginX = glm::vec3(0.0f);
    }
    if (isScaling && valid(current)) {
        if (kv::GameObject* centred = characters[static_cast<size_t>(current)].obj.get()) {
            kv::Transform& ct = centred->transform();
            const glm::vec3 s = ct.localScale();
            // With the default scales a 0.016 s frame takes the centred model from 2 to 2.08, in
            // smaller steps as it nears 3, while its direct neighbours go back to the start scale
            // at once.
            ct.setLocalScale(s + (zoomObjectScale - s) * clamp01(kZoomRate * dt));
            for (int n : {current - 1, current + 1})
                if (valid(n))
                    if (kv::GameObject* side = characters[static_cast<size_t>(n)].obj.get())
                        side->transform().setLocalScale(startObjectScale);
            if (glm::all(glm::lessThan(glm::abs(ct.localScale() - glm::vec3(2.0f)), glm::vec3(1e-5f))))
                isScaling = false;
        }
    }
}

bool CharacterSelection::OnSwipePanel() {
    const kv::InputSystem* input = engine().services().get<kv::InputSystem>();
    if (!input) return false;
    glm::vec2 screen = input->mousePosition();
    // Through the world point and back, as the pointer's place on the carousel's plane.
    if (const kv::Camera* camera = kv::Camera::main(engine())) {
        const glm::vec3 back =
            camera->worldToScreenPoint(camera->screenToWorldPoint({screen.x, screen.y, kPointerDepth}));
        screen = {back.x, back.y};
    }
    // Kept between calls to reuse its storage, so the last call's hits are cleared first.
    thread_local std::vector<kv::UiRaycastHit> hits;
    hits.clear();
    input->raycastUi(screen, hits);
    return !hits.empty() && hits.front().object && hits.front().object->compareTag(tag_names::kSwipePanel);
}

// At index 0 this asks for -1, which ChangeCurrentIndex ignores. Otherwise only the index changes
// here, and swipeLoop glides the root to it.
void CharacterSelection::leftclickbutton() {
    isScaling = true;
    ChangeCurrentIndex(frontindex - 1, false);
}

void CharacterSelection::Rightclickbutton() {
    isScaling = true;
    ChangeCurrentIndex(frontindex + 1, false);
}

// Changes the flag and look in memory only; the bought key is written by ClickToSelectCharacter.
void CharacterSelection::OpenCharacter(int index) {
    if (!valid(index)) return;
    Character& c = characters[static_cast<size_t>(index)];
    c.opened = true;
    setLook(index, true);
    if (kv::Text* t = priceText.get()) t->setNumber(c.price);
}

void CharacterSelection::SelectCharacter(int index) {
    if (!valid(index)) return;
    // startIndex moves along, so the next ShowSelector opens on this character.
    selectedCharacter = startIndex = index;
    // One chosen character at a time: the one chosen before stops showing it.
    for (int other = 0; other < static_cast<int>(characters.size()); ++other)
        if (other != index) setSelectedFlag(other, false);
    if (kv::Button* buy = buyUIButton.get())
        if (kv::Image* look = buy->image()) look->setSprite(selectedsprtie);
    kv::PrefsStore::of(engine()).setInt(prefstring.Playerselected, index);
}

// The pointer leads into characters, so it must not be kept across a change to that vector's size.
Character* CharacterSelection::GetSelectedCharacter() {
    return valid(selectedCharacter) ? &characters[static_cast<size_t>(selectedCharacter)] : nullptr;
}

void CharacterSelection::ClickToSelectCharacter() {
    if (!valid(current)) return;
    Character& c = characters[static_cast<size_t>(current)];
    // Only what the player owns shows in its own colours: a press that cannot pay leaves the
    // character locked, or the coin panel's Back came back to it in full colour.
    if (isBought(c)) OpenCharacter(current);
    CSCallback* cb = callback.get();
    // Checked before the debit, so no coins are taken when there is no callback to receive the
    // choice.
    if (!cb) return;
    if (isBought(c)) {
        cb->OnClickToSelectCharacter(current, c);
        return;
    }
    // A refused debit opens the coin panel and leaves the character unbought.
    if (!progress::Wallet::of(engine()).debit(c.price)) {
        if (ShopManager* shop = shopmanager.get()) shop->BuycoinButtonclick();
        return;
    }
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    // Written only after the debit has gone through; from here isBought is true for this
    // character.
    prefs.setInt(c.boughtprefstring, 1);
    OpenCharacter(current);
    c.boughtintdefaultvalue = 1;
    setShown(pricebutton, false);
    // Bought in this click is chosen, as a choice of an owned one is: the carousel agrees with the
    // store (or the next ShowSelector would centre the old choice and write it back over the
    // purchase) and the copy shown outside the carousel becomes the new character.
    cb->OnClickToSelectCharacter(current, c);
}
