// The service answers on its own thread; every answer is copied to the main loop, where a component
// that has gone with its scene never hears it (the form itself stays up until answered).
#include "ads/PrivacyOptions.h"

#include <optional>

#include "ads/GDPRS.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"

using kv::consent::ConsentForm;
using kv::consent::FormError;

namespace {

std::optional<FormError> copyOf(const FormError* error) {
    return error ? std::optional<FormError>(*error) : std::nullopt;
}

const FormError* orNull(const std::optional<FormError>& error) {
    return error ? &*error : nullptr;
}

}  // namespace

kv::consent::ConsentService* PrivacyOptions::service() const {
    return kv::consent::ConsentService::of(engine());
}

void PrivacyOptions::Open() {
    // Held from the request until finish, which every handler reaches when its step fails or the
    // exchange is over. A new path out of a handler must call finish as well, or the button stays
    // dead.
    if (busy_) return;
    kv::consent::ConsentService* consent = service();
    if (!consent) {
        finish(kNothingToChoose);
        return;
    }
    busy_ = true;
    // Takes down the outcome of an earlier press while the new request is under way.
    if (kv::Text* line = status.get()) line->setText("");
    kv::Ref<PrivacyOptions> self(this);
    std::shared_ptr<kv::MainLoopQueue> mainLoop = engine().sharedMainLoop();
    consent->requestConsentInfoUpdate(GDPRS::requestParameters(testDeviceHashedId),
                                      [self, mainLoop](const FormError* error) {
                                          mainLoop->post([self, error = copyOf(error)] {
                                              if (PrivacyOptions* live = self.get())
                                                  live->onUpdated(orNull(error));
                                          });
                                      });
}

void PrivacyOptions::onUpdated(const FormError* error) {
    kv::consent::ConsentService* consent = service();
    // The service is looked up again in each step, not carried over from Open. Its absence has no
    // message to log, but the player is told the same as for an error.
    if (error || !consent) {
        if (error) kv::log::error(error->message);
        finish(kTryLater);
        return;
    }
    if (!consent->isConsentFormAvailable()) {
        finish(kNothingToChoose);
        return;
    }
    kv::Ref<PrivacyOptions> self(this);
    std::shared_ptr<kv::MainLoopQueue> mainLoop = engine().sharedMainLoop();
    consent->loadConsentForm([self, mainLoop](std::shared_ptr<ConsentForm> form, const FormError* error) {
        // The form arrives by value, so it can be moved into the queued step, which then shares
        // ownership until onLoaded takes it.
        mainLoop->post([self, form = std::move(form), error = copyOf(error)] {
            if (PrivacyOptions* live = self.get()) live->onLoaded(form, orNull(error));
        });
    });
}

void PrivacyOptions::onLoaded(std::shared_ptr<ConsentForm> form, const FormError* error) {
    // A null form without an error counts as a failure too, so show is never called through null.
    if (error || !form) {
        if (error) kv::log::error(error->message);
        finish(kTryLater);
        return;
    }
    // Shown whatever the status: the player asked to see it.
    form_ = std::move(form);
    // Counted just before showing, so that onDismissed can tell an answer given in this showing
    // from earlier ones.
    if (kv::consent::ConsentService* consent = service()) answersBefore_ = consent->answersGiven();
    kv::Ref<PrivacyOptions> self(this);
    std::shared_ptr<kv::MainLoopQueue> mainLoop = engine().sharedMainLoop();
    form_->show([self, mainLoop](const FormError* showError) {
        mainLoop->post([self, showError = copyOf(showError)] {
            if (PrivacyOptions* live = self.get()) live->onDismissed(orNull(showError));
        });
    });
}

void PrivacyOptions::onDismissed(const FormError* error) {
    // Released before the error check, so neither outcome keeps the used form; the next press
    // loads its own.
    form_.reset();
    if (error) {
        kv::log::error(error->message);
        finish(kTryLater);
        return;
    }
    kv::consent::ConsentService* consent = service();
    // Closed without an answer leaves the earlier one standing, and says nothing new.
    const bool answered = consent && consent->answersGiven() > answersBefore_;
    // If two answers stood before the showing and three stand now, the line reads "Saved"; if
    // there are still two, it gets empty text. The explicit empty view gives both branches the
    // same type.
    finish(answered ? kSaved : std::string_view{});
}

// The one way out of the exchange: it frees the button even when no status line is bound. Open
// also calls it before busy_ is set, which does no harm.
void PrivacyOptions::finish(std::string_view said) {
    busy_ = false;
    if (kv::Text* line = status.get()) line->setText(said);
}
