#include "platform/ui/ui_event.h"

namespace kv {

void UiEvent::removeAllListeners() {
    handlers_.clear();
    ++clearSerial_;
}

void UiEvent::invoke() {
    const size_t count = handlers_.size();
    const uint64_t serial = clearSerial_;
    for (size_t i = 0; i < count; ++i) {
        if (clearSerial_ != serial) return;
        // A copy, because a handler may add listeners and move the vector's storage under us.
        Handler handler = handlers_[i];
        if (handler) handler();
    }
}

}  // namespace kv
