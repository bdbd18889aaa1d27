// The service calls back on its own thread; every answer is copied and handed to the main loop,
// where a component that has gone with its scene simply never hears it.
#include "ads/GDPRS.h"

#include <optional>

#include "platform/log/log.h"

using kv::consent::ConsentForm;
using kv::consent::ConsentStatus;
using kv::consent::FormError;

namespace {

// The pointer aims into the optional it is given, so it is good only while that optional lives.
// Callers pass the copy held by the queued step, so a handler must not keep the pointer after it
// returns.
const FormError* orNull(const std::optional<FormError>& error) {
    return error ? &*error : nullptr;
}

// The queued step may run after the service's callback has returned, so it carries the error by
// value. A null pointer becomes an empty optional, which orNull turns back into null for the
// handler.
std::optional<FormError> copyOf(const FormError* error) {
    return error ? std::optional<FormError>(*error) : std::nullopt;
}

}  // namespace

kv::consent::ConsentService* GDPRS::service() const {
    return kv::consent::ConsentService::of(engine());
}

// PrivacyOptions builds its request here too, so a change to these settings reaches both consent
// exchanges.
kv::consent::ConsentRequestParameters GDPRS::requestParameters(const std::string& testDeviceHashedId) {
    kv::consent::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugSettings.geography = kv::consent::DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = {testDeviceHashedId};
    return parameters;
}

void GDPRS::Start() {
    auto* consent = service();
    if (!consent) return;
    const kv::consent::ConsentRequestParameters parameters = requestParameters(testDeviceHashedId);
    kv::Ref<GDPRS> self(this);
    // The callback holds the queue itself, since by the time it fires this component, and the way
    // to the engine through it, may be gone.
    std::shared_ptr<kv::MainLoopQueue> mainLoop = engine().sharedMainLoop();
    consent->requestConsentInfoUpdate(parameters, [self, mainLoop](const FormError* error) {
        mainLoop->post([self, error = copyOf(error)] {
            if (GDPRS* live = self.get()) live->OnConsentInfoUpdated(orNull(error));
        });
    });
}

void GDPRS::LoadConsentForm() {
    auto* consent = service();
    if (!consent) return;
    kv::Ref<GDPRS> self(this);
    std::shared_ptr<kv::MainLoopQueue> mainLoop = engine().sharedMainLoop();
    consent->loadConsentForm([self, mainLoop](std::shared_ptr<ConsentForm> form, const FormError* error) {
        mainLoop->post([self, form = std::move(form), error = copyOf(error)] {
            if (GDPRS* live = self.get()) live->OnLoadConsentForm(form, orNull(error));
        });
    });
}

// An error ends the exchange here, with no retry; having no form to offer ends it too, silently.
void GDPRS::OnConsentInfoUpdated(const FormError* error) {
    if (error) {
        kv::log::error(error->message);
        return;
    }
    auto* consent = service();
    if (consent && consent->isConsentFormAvailable()) LoadConsentForm();
}

void GDPRS::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const FormError* error) {
    if (error) {
        kv::log::error(error->message);
        return;
    }
    // Stored before the status is checked, so a form that need not be shown is still kept,
    // replacing the last one.
    _consentForm = std::move(consentForm);
    auto* consent = service();
    // This test ends the cycle of loading and showing. While the status is Required the form is
    // shown, and OnShowForm loads another, which comes back here; once the status has changed,
    // that new form is only kept.
    if (!consent || consent->consentStatus() != ConsentStatus::Required || !_consentForm) return;
    kv::Ref<GDPRS> self(this);
    std::shared_ptr<kv::MainLoopQueue> mainLoop = engine().sharedMainLoop();
    _consentForm->show([self, mainLoop](const FormError* showError) {
        mainLoop->post([self, showError = copyOf(showError)] {
            if (GDPRS* live = self.get()) live->OnShowForm(orNull(showError));
        });
    });
}

void GDPRS::OnShowForm(const FormError* error) {
    if (error) {
        kv::log::error(error->message);
        return;
    }
    LoadConsentForm();
}
