// Reads the watched text only when its revision moves, and parses it in place: no allocation.
#include "widgets/count_pop.h"

#include <charconv>
#include <cmath>

#include "platform/ui/text.h"

namespace widgets {

namespace {
// True when the whole text is one integer. On "12x" it returns false with value already set to 12,
// so callers must not use value after a failure.
bool readNumber(const kv::Text& text, long long& value) {
    const std::string& digits = text.text();
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return result.ec == std::errc{} && result.ptr == digits.data() + digits.size();
}
}  // namespace

void CountPop::Start() {
    if (kv::Text* text = watched.get()) {
        seenRevision_ = text->revision();
        if (!readNumber(*text, shown_)) shown_ = 0;
    }
}

void CountPop::LateUpdate() {
    if (kv::Text* text = watched.get(); text && text->revision() != seenRevision_) {
        seenRevision_ = text->revision();
        long long value = 0;
        if (readNumber(*text, value)) {
            if (value > shown_) {
                popping_ = true;
                elapsed_ = 0.0f;
            }
            // Also taken on a fall, so the next rise is judged from the lower number. Unreadable
            // text leaves it alone.
            shown_ = value;
        }
    }
    if (!popping_) return;
    elapsed_ += time().unscaledDeltaTime();
    // Tested before the division below, so a duration of 0 ends the pop here.
    if (elapsed_ >= duration) {
        popping_ = false;
        setScale(1.0f);
        return;
    }
    constexpr float kPi = 3.14159265f;
    // Half a sine wave: 1 at both ends and peak halfway, 1.22 at 0.11 seconds.
    setScale(1.0f + (peak - 1.0f) * std::sin(kPi * elapsed_ / duration));
}

void CountPop::setScale(float scale) {
    kv::GameObject* object = target.get();
    if (!object && watched.get()) object = &watched->gameObject();
    if (object) object->transform().setLocalScale({scale, scale, 1.0f});
}

}  // namespace widgets
