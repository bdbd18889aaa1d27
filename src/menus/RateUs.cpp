// The mail goes out as a mailto address whose fields the device percent-encodes and opens without a
// shell, so no subject or body can change what is started.
#include "menus/RateUs.h"

#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

void RateUs::Start() {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    prefs.setInt(kRatingKey, 4);
    rating = prefs.getInt(kRatingKey, 4);
    GiveRating(4);
}

void RateUs::GiveRating(int r) {
    for (size_t i = 0; i < stars.size(); ++i) {
        kv::GameObject* star = stars[i].get();
        if (!star) continue;
        star->setActive(false);
        if (static_cast<int>(i) <= r) star->setActive(true);
    }
    const bool low = r <= 2;
    if (kv::GameObject* thanks = ThanksBtn.get()) thanks->setActive(low);
    if (kv::GameObject* visit = VisitBtn.get()) visit->setActive(!low);
    rating = r;
    kv::PrefsStore::of(engine()).setInt(kRatingKey, r);
}

void RateUs::Email() {
    sendemail(feedbackAddress, kMailSubject, kMailBody);
}

void RateUs::Visit() {
    kv::Device::of(engine()).openUrl(RateUsLink);
}

bool RateUs::sendemail(std::string_view emailAddress, std::string_view emailTitle,
                       std::string_view emailBody) {
    if (kv::Device::of(engine()).sendMail(emailAddress, emailTitle, emailBody)) return true;
    kv::log::info("The feedback mail could not be opened");
    return false;
}
