// PrivacyOptions: the consent form again, later than the first launch (the settings' "Privacy" row):
// a fresh consent-information update, then the form whatever the status, and the player's new
// answer kept by the consent service as the first one was.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"

namespace kv {
class Text;
}

class PrivacyOptions : public kv::Component {
  public:
    // The hashed identifier of the development phone, as the launch scene's exchange names it.
    std::string testDeviceHashedId;
    // Optional: a short line beside the row saying how it went.
    kv::Ref<kv::Text> status;

    static constexpr std::string_view kSaved = "Saved";
    static constexpr std::string_view kNothingToChoose = "Not needed here";
    static constexpr std::string_view kTryLater = "Try again later";

    // The row's button. A second press while the form is on its way or up does nothing.
    void Open();
    bool busy() const { return busy_; }

  private:
    void onUpdated(const kv::consent::FormError* error);
    void onLoaded(std::shared_ptr<kv::consent::ConsentForm> form, const kv::consent::FormError* error);
    void onDismissed(const kv::consent::FormError* error);
    void finish(std::string_view said);
    kv::consent::ConsentService* service() const;

    bool busy_ = false;
    int answersBefore_ = 0;
    std::shared_ptr<kv::consent::ConsentForm> form_;
};
