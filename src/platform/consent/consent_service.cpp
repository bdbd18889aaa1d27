// Outcomes are decided on the main loop when a request is made (so a seed fixes them) and
// delivered by the worker when the engine's clock reaches their time.
#include "platform/consent/consent_service.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/clocked_worker.h"
#include "platform/core/engine.h"
#include "platform/files/bounded_file.h"
#include "platform/log/log.h"

namespace kv::consent {

namespace {

// Answers consent requests locally, with set or drawn delays and failures that can be injected.
// The steps run in order: requestConsentInfoUpdate, loadConsentForm, then ConsentForm::show, and a
// load is refused until an update has succeeded and a form is available. show goes through present
// to put up the overlay, and answer or closeForm end it in finish, which keeps any decision and
// reports the dismissal. Callbacks go through the worker, which also applies the status and form
// availability of an update.
enum ErrorCode { kInternal = 1, kNetwork = 2, kMisuse = 3, kUnavailable = 4 };

// A stable identifier for this machine in the form test-device lists use.
std::string hashedDeviceId() {
    std::string seed = readBoundedFile("/etc/machine-id", 4096).text;
    // Machines without a readable id all share this fallback, and so the same hashed id.
    if (seed.empty()) seed = "kestrova-desktop";
    // Two running hashes over the same bytes give 128 bits. Changing a constant changes the id of
    // each machine, and test lists holding the old id stop matching.
    uint64_t a = 14695981039346656037ull, b = 1099511628211ull * 31;
    for (unsigned char c : seed) {
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    // Two zero-padded groups of 16 hex digits, plus the terminator.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llX%016llX", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return hex;
}

}  // namespace

std::string_view statusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::NotRequired:
            return "not-required";
        case ConsentStatus::Obtained:
            return "obtained";
        case ConsentStatus::Unknown:
            // Unknown leaves the switch and shares the final return with values outside the enum.
            break;
    }
    return "unknown";
}

ConsentService::ConsentService(Engine& engine, ConsentConfig config)
    : engine_(engine),
      config_(std::move(config)),
      record_(config_.recordPath),
      deviceId_(hashedDeviceId()),
      random_(config_.seed ^ 0xC0115E47ull),
      worker_(std::make_unique<ClockedWorker>(engine.sharedMainLoop())) {
    // An answer from an earlier session stands until the next update says otherwise.
    if (record_.decision()) status_ = ConsentStatus::Obtained;
}

ConsentService::~ConsentService() {
    // The worker goes first because its pending tasks capture this service.
    worker_.reset();
    if (auto* overlay = overlay_.get()) engine_.destroy(overlay);
}

ConsentService& ConsentService::install(Engine& engine, ConsentConfig config) {
    return engine.services().provide(std::make_unique<ConsentService>(engine, std::move(config)));
}

ConsentService* ConsentService::of(Engine& engine) {
    return engine.services().get<ConsentService>();
}

double ConsentService::draw(double low, double high) {
    return random_.uniform(low, high);
}

void ConsentService::failNext(Operation operation, std::string message) {
    // There is one slot, so a second call replaces a failure not yet taken.
    injected_ = std::make_pair(operation, FormError{kInternal, std::move(message)});
}

std::optional<FormError> ConsentService::takeInjected(Operation operation) {
    // A failure meant for another operation stays armed until that operation asks for it.
    if (!injected_ || injected_->first != operation) return std::nullopt;
    FormError error = injected_->second;
    injected_.reset();
    return error;
}

void ConsentService::requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                              UpdateCallback done) {
    // Drawn before any check, so a request that fails uses up the same random numbers as one that
    // succeeds.
    const double latency = draw(timings_.updateMin, timings_.updateMax);
    ConsentRegion region = config_.region;
    const auto& testIds = parameters.debugSettings.testDeviceHashedIds;
    // The debug geography counts only when this machine's id is in the test list; otherwise the
    // configured region stands.
    if (std::find(testIds.begin(), testIds.end(), deviceId_) != testIds.end()) {
        if (parameters.debugSettings.geography == DebugGeography::EEA) region = ConsentRegion::Required;
        if (parameters.debugSettings.geography == DebugGeography::NotEEA) region = ConsentRegion::NotRequired;
    }
    // The first error found wins: injected, then region, then network. With no online function
    // set, the network counts as reachable.
    std::optional<FormError> error = takeInjected(Operation::Update);
    if (!error && region == ConsentRegion::Error)
        error = FormError{kInternal,
                          "Consent information could not be updated: the consent server answered "
                          "with an internal error"};
    if (!error && config_.online && !config_.online())
        error = FormError{kNetwork, "Consent information could not be updated: the network is unreachable"};
    ConsentStatus status = ConsentStatus::NotRequired;
    bool available = false;
    // Nobody under the age of consent can give it: no form is offered to them.
    if (region == ConsentRegion::Required && !parameters.tagForUnderAgeOfConsent) {
        // A form stays available after an answer, so the player can change it.
        status = record_.decision() ? ConsentStatus::Obtained : ConsentStatus::Required;
        available = true;
    }
    // Set at the request, not at delivery. A load made in between passes the update check but
    // still sees the previous formAvailable_. A failed update does not undo an earlier success.
    if (!error) updated_ = true;
    worker_->after(latency, [this, error, status, available, done = std::move(done)] {
        // On failure the previous status and availability stay. The error passed to done belongs
        // to this task, so a callback must copy it to keep it.
        if (!error) {
            status_ = status;
            formAvailable_ = available;
        }
        if (done) done(error ? &*error : nullptr);
    });
}

void ConsentService::loadConsentForm(LoadCallback done) {
    const double latency = draw(timings_.loadMin, timings_.loadMax);
    std::optional<FormError> error = takeInjected(Operation::LoadForm);
    if (!error && !updated_)
        error = FormError{kMisuse, "No consent form: the consent information has not been updated yet"};
    // Availability is judged now, not when the latency has passed.
    if (!error && !formAvailable_.load())
        error = FormError{kUnavailable, "No consent form is available for this player"};
    std::shared_ptr<ConsentForm> form;
    if (!error) form.reset(new ConsentForm(*this));
    worker_->after(latency, [error, form, done = std::move(done)] {
        if (done) done(error ? nullptr : form, error ? &*error : nullptr);
    });
}

void ConsentForm::show(DismissCallback dismissed) {
    // Taken even if the form was already used, and reported in preference to the misuse error. An
    // injected failure does not mark the form used, so it can be shown again.
    std::optional<FormError> injected = service_->takeInjected(ConsentService::Operation::ShowForm);
    if (used_ || injected) {
        auto error =
            injected ? *injected : FormError{kMisuse, "This consent form was already shown; load a new one"};
        service_->worker_->after(0.0, [error, dismissed = std::move(dismissed)] {
            if (dismissed) dismissed(&error);
        });
        return;
    }
    // Marked before present, so a form refused because another is on screen is spent too.
    used_ = true;
    service_->present(std::move(dismissed));
}

void ConsentService::present(DismissCallback dismissed) {
    // One overlay at a time, since dismissed_ holds a single callback.
    if (overlay_.get()) {
        auto error = FormError{kMisuse, "Another consent form is on screen"};
        worker_->after(0.0, [error, dismissed = std::move(dismissed)] {
            if (dismissed) dismissed(&error);
        });
        return;
    }
    dismissed_ = std::move(dismissed);
    buildOverlay();
}

void ConsentService::answer(bool personalised) {
    finish(true, personalised);
}

void ConsentService::closeForm() {
    // Closing without an answer leaves status and record as they were, yet the dismissal still
    // reports no error.
    finish(false, false);
}

void ConsentService::finish(bool answered, bool personalised) {
    GameObject* overlay = overlay_.get();
    // A repeated answer or close finds no overlay and stops here, so one form gives at most one
    // answer and one dismissal.
    if (!overlay) return;
    engine_.destroy(overlay);
    overlay_ = {};
    if (answered) {
        status_ = ConsentStatus::Obtained;
        // The result is not needed: if the file cannot be written, the record still holds the
        // decision for this session.
        record_.store({personalised});
        ++answers_;
    }
    worker_->after(timings_.dismissed, [dismissed = std::move(dismissed_)] {
        if (dismissed) dismissed(nullptr);
    });
    // A moved-from callback has no guaranteed state, so it is emptied for the next form.
    dismissed_ = {};
}

}  // namespace kv::consent
