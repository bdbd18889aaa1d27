// The owner is held as a handle, so a component that died with its scene reads as absent.
#include "ads/rewarded_offer.h"

#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace ads {
namespace {
kv::Ref<kv::Component> currentOwner;
RewardedOffer* currentOffer = nullptr;
}  // namespace

RewardedOffer* RewardedOffer::current() {
    kv::Component* owner = currentOwner.get();
    if (!owner || owner->gameObject().isDestroyPending()) return nullptr;
    return currentOffer;
}

void RewardedOffer::makeCurrent(kv::Component& owner, RewardedOffer& offer) {
    currentOwner = kv::Ref<kv::Component>(&owner);
    currentOffer = &offer;
}

}  // namespace ads
