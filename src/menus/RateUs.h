// RateUs: the rating panel — stars to tap, thanks for a low rating, a store visit for a high one,
// and a feedback mail opened in the mail application.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

class RateUs : public kv::Component {
  public:
    std::vector<kv::Ref<kv::GameObject>> stars;
    kv::Ref<kv::GameObject> ThanksBtn;
    kv::Ref<kv::GameObject> VisitBtn;
    int32_t rating = 4;
    std::string RateUsLink;
    // Scene data: the mailbox feedback goes to.
    std::string feedbackAddress;

    static constexpr char kRatingKey[] = "Rating";
    static constexpr char kMailSubject[] = "Kestrova Game Feedback";
    static constexpr char kMailBody[] = "Please Type Your Feedback!";

    void Start() override;

    // Star handler: r is the star's index, 0 for the first.
    void GiveRating(int r);
    void Email();
    void Visit();
    // Opens the mail application with one recipient, subject and body; false (and a log line)
    // when the device could not.
    bool sendemail(std::string_view emailAddress, std::string_view emailTitle, std::string_view emailBody);
};
