// The daily count of returns from a run to the mode menu, kept under the keys "turn" and "turndate".
#pragma once

#include <functional>

namespace kv {
class Clock;
class PrefsStore;
}  // namespace kv

class HomeReturnCounter {
  public:
    // Counts one return through the run screen's Home button. Calls showRewardedVideo first when
    // the count stored before this return is above 10; pass an empty function when the scene has
    // no rewarded-offers component. Reads the clock once.
    static void countReturn(kv::PrefsStore& store, const kv::Clock& clock,
                            const std::function<void()>& showRewardedVideo);
};
