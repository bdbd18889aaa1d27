// A pickup object that starts its power-up on any contact.
#include "pickups/JetPackCollider.h"

#include "pickups/BonusManager.h"
#include "progress/tag_names.h"

void JetPackCollider::Start() {
    player = engine().findWithTag(tag_names::kPlayer);
    engine().setTargetFrameRate(60);
}

void JetPackCollider::OnTriggerEnter(kv::Collider&) {
    player = engine().findWithTag(tag_names::kPlayer);
    // This route reaches the manager through the runner's own object; where the runner does not
    // carry one there is nothing to start, and the pickup is used up all the same.
    if (kv::GameObject* runner = player.get())
        if (auto* manager = runner->getComponent<BonusManager>()) manager->JetpackCollected();
    gameObject().setActive(false);
}
