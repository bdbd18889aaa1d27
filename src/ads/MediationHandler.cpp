// The service's hand-over to the main loop; the formats themselves belong to the implementation.
#include "ads/MediationHandler.h"

#include "platform/core/object.h"

MediationHandler::MediationHandler() = default;

MediationHandler::~MediationHandler() = default;

void MediationHandler::queueToNextFrame(std::function<void()> step) {
    if (!step) return;
    // The reference is read on the main loop only, where the step runs. A service already being
    // destroyed counts as gone, as it does for the ad-call guard.
    engine().mainLoop().post([self = kv::Ref<MediationHandler>(this), step = std::move(step)] {
        if (self && !self->gameObject().isDestroyPending()) step();
    });
}

size_t MediationHandler::queuedSteps() const {
    return engine().mainLoop().pending();
}

std::shared_ptr<kv::MainLoopQueue> MediationHandler::mainLoop() const {
    return engine().sharedMainLoop();
}
