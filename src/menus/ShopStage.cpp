/*
 * StageMount looks up the newest live ShopStage each frame, copies its position and rotation, and
 * shows the carousel there. When the slot is empty it hides the carousel.
 */
#include "menus/ShopStage.h"

kv::InstanceSlot<ShopStage> ShopStage::instance;

void ShopStage::Awake() {
    instance.claim(this, kv::InstancePolicy::KeepLatest);
}

void ShopStage::OnDestroy() {
    instance.release(this);
}

void StageMount::LateUpdate() {
    ShopStage* camera = ShopStage::instance.get();
    kv::GameObject* shown = stage.get();
    if (!camera) {
        if (shown && shown->activeSelf()) shown->setActive(false);
        // The shop panel is closed once, on the first frame after a stage is lost; later frames
        // leave it alone.
        if (hadStage_)
            if (kv::GameObject* panel = shopPanel.get()) panel->setActive(false);
        hadStage_ = false;
        return;
    }
    hadStage_ = true;
    // The pose is set before the carousel is activated, so it does not appear at its old place.
    transform().setPosition(camera->transform().position());
    transform().setRotation(camera->transform().rotation());
    if (shown && !shown->activeSelf()) shown->setActive(true);
}
