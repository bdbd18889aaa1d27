/*
 * Sizes shared jobs by the hardware's thread count and has ahead-of-time work start on another
 * thread.
 */
#include "platform/core/background.h"

#include <algorithm>
#include <thread>

namespace kv {

int parallelWorkers(int most) {
    // An unknown hardware count is reported as 0, which the clamp raises to 1.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(1, most));
}

std::launch aheadPolicy() {
    return std::launch::async;
}

}  // namespace kv
