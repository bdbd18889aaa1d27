// In the browser the page's own clock starts with its navigation, which is the player's wait.
#include <emscripten.h>

#include "platform/core/process_clock.h"

namespace kv {

double msSinceProcessStart() {
    return emscripten_get_now();
}

}  // namespace kv
