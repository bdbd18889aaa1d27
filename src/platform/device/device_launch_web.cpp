// Opening a URL in the browser: the browser's own window opening, handed the address as a value
// (never script text made from it), in a new context that cannot reach back into the game's page.
#include <emscripten.h>

#include "platform/device/device.h"
#include "platform/log/log.h"

namespace kv {
namespace {

EM_JS(int, kv_open_in_browser, (const char* url), {
    // With noopener the browser returns null even when it opened the address; only a thrown
    // error (a blocked pop-up in some browsers) says it did not.
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

bool Device::launch(const std::string& url) {
    if (!kv_open_in_browser(url.c_str())) {
        log::errorf("device: the browser did not open the address");
        ++failedOpens_;
        return false;
    }
    return true;
}

void Device::reapFinished() {}

void Device::waitForLaunches() {}

}  // namespace kv
