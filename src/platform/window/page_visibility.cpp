// The desktop has no page: a minimised or hidden window says so through the window's events.
#include "platform/window/page_visibility.h"

namespace kv {

bool followPageVisibility(Engine*) {
    return false;
}

}  // namespace kv
