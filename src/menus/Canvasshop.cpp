/*
 * The copy that wins the shared slot marks its topmost ancestor to survive scene loads;
 * destruction gives the slot back.
 */
#include "menus/Canvasshop.h"

kv::InstanceSlot<Canvasshop> Canvasshop::instance;

void Canvasshop::Awake() {
    if (!instance.claim(this, kv::InstancePolicy::KeepFirstDestroyLater)) return;
    kv::GameObject* top = &gameObject();
    while (kv::Transform* parent = top->transform().parent()) top = &parent->gameObject();
    engine().dontDestroyOnLoad(top);
}

void Canvasshop::OnDestroy() {
    instance.release(this);
}
