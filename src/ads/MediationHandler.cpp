// The service's main-loop hand-over; the formats themselves belong to the implementation.
#include "ads/MediationHandler.h"

MediationHandler::MediationHandler() : mainLoop_(std::make_shared<ads::MainLoopQueue>()) {}

MediationHandler::~MediationHandler() = default;

void MediationHandler::Update() {
    mainLoop_->drain();
}

void MediationHandler::queueToNextFrame(std::function<void()> step) {
    mainLoop_->post(std::move(step));
}

size_t MediationHandler::queuedSteps() const {
    return mainLoop_->pending();
}

void MediationHandler::resetStatuses() {
    for (auto* status : {&iAdStatus, &smallBannerStatus, &smallAdaptiveBannerStatus, &smallSmartBannerStatus,
                         &mediumBannerStatus, &vAdStatus, &rAdStatus, &riAdStatus})
        status->store(AdLoadingStatus::NotLoaded);
    adsStatus.store(AdType::NoAds);
}
