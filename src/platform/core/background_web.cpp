// The page has no threads: shared jobs run on the caller alone, ahead-of-time work when asked for.
#include "platform/core/background.h"

namespace kv {

int parallelWorkers(int) {
    return 1;
}

std::launch aheadPolicy() {
    return std::launch::deferred;
}

}  // namespace kv
