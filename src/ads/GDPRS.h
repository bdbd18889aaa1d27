// GDPRS: the consent exchange of the launch scene — update the consent information, load the
// form, show it while consent is required, and load a fresh one after every showing.
#pragma once

#include <memory>
#include <string>

#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"

class GDPRS : public kv::Component {
  public:
    // The last form loaded, or none.
    std::shared_ptr<kv::consent::ConsentForm> _consentForm;
    // The hashed identifier of the development phone on which the debug geography applies (set in
    // the scene); on every other device the debug settings do nothing.
    std::string testDeviceHashedId;

    // The parameters of every consent-information update the game asks for.
    static kv::consent::ConsentRequestParameters requestParameters(const std::string& testDeviceHashedId);

    void Start() override;
    void LoadConsentForm();

    // The service's answers, on the main loop.
    void OnConsentInfoUpdated(const kv::consent::FormError* error);
    void OnLoadConsentForm(std::shared_ptr<kv::consent::ConsentForm> consentForm,
                           const kv::consent::FormError* error);
    void OnShowForm(const kv::consent::FormError* error);

  private:
    kv::consent::ConsentService* service() const;
};
