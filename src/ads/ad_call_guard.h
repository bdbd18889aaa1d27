// The ad-call guard: every call into the ad service is made only when the service is present and
// alive and the network is reachable; otherwise it is skipped silently, with no retry or queueing.
#pragma once

#include "ads/MediationHandler.h"
#include "platform/core/object.h"

namespace kv {
class Engine;
}

namespace ads {

// The first live ad service in the loaded scenes (the persistent one included); absent when none.
// Callers look it up once, when they are created or their scene starts, and keep it.
kv::Ref<MediationHandler> findAdService(const kv::Engine& engine);

// The service behind `service` while it lives and is not being destroyed; nullptr otherwise.
MediationHandler* liveService(const kv::Ref<MediationHandler>& service);

// The service when a guarded call may be made now (alive, and the device reports the network
// reachable by any means); nullptr when the call must be skipped.
MediationHandler* guardedService(kv::Engine& engine, const kv::Ref<MediationHandler>& service);

}  // namespace ads
