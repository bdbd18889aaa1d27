#include "scenes/game/HitCounter.h"

#include "platform/physics/collider.h"

void HitCounter::OnTriggerEnter(kv::Collider& other) {
    if (other.gameObject().compareTag("obstacle") || other.gameObject().compareTag("Rikshaw")) ++hits;
}
