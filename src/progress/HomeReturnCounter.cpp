// The daily home-return counter: the offer test reads the count as it stood before this return.
#include "progress/HomeReturnCounter.h"

#include <limits>
#include <string>

#include "platform/device/clock.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"

void HomeReturnCounter::countReturn(kv::PrefsStore& store, const kv::Clock& clock,
                                    const std::function<void()>& showRewardedVideo) {
    const Strings keys;
    const std::string today = clock.now().dateString();
    if (store.getInt(keys.turncount, 0) > 10 && showRewardedVideo) showRewardedVideo();
    if (store.getString(keys.turndate, "") == today) {
        const int turns = store.getInt(keys.turncount, 0);
        // Held at the top rather than wrapped round to a negative count.
        store.setInt(keys.turncount, turns == std::numeric_limits<int>::max() ? turns : turns + 1);
    } else {
        store.setString(keys.turndate, today);
        store.setInt(keys.turncount, 0);
    }
}
