// Reachability is asked at each call, not cached: the player may go offline mid-run.
#include "ads/ad_call_guard.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"

namespace ads {

kv::Ref<MediationHandler> findAdService(const kv::Engine& engine) {
    return kv::Ref<MediationHandler>(engine.findObjectOfType<MediationHandler>());
}

MediationHandler* liveService(const kv::Ref<MediationHandler>& service) {
    MediationHandler* live = service.get();
    if (!live || live->gameObject().isDestroyPending()) return nullptr;
    return live;
}

MediationHandler* guardedService(kv::Engine& engine, const kv::Ref<MediationHandler>& service) {
    MediationHandler* live = liveService(service);
    if (!live || !kv::Device::of(engine).networkReachable()) return nullptr;
    return live;
}

}  // namespace ads
