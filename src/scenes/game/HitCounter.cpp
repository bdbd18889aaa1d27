#include "scenes/game/HitCounter.h"

#include "pickups/BonusManager.h"
#include "platform/physics/collider.h"
#include "progress/tag_names.h"

void HitCounter::OnTriggerEnter(kv::Collider& other) {
    // The same rule as the body's contact handler: under the shield a contact is no hit.
    const BonusManager* bonus = BonusManager::instance.get();
    if (bonus && bonus->isshield) return;
    if (other.gameObject().compareTag(tag_names::kObstacle) ||
        other.gameObject().compareTag(tag_names::kRikshaw))
        ++hits;
}
