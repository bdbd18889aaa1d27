// Listeners are told by id: one removed during a change (a scene that ends in an earlier
// listener's reaction) is not called, and one added during it hears the next change.
#include "platform/window/app_visibility.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kv {

AppVisibility& AppVisibility::of(Engine& engine) {
    return engine.services().getOrProvide<AppVisibility>();
}

void AppVisibility::setInBackground(bool inBackground) {
    if (inBackground == inBackground_) return;
    inBackground_ = inBackground;
    if (inBackground) ++departures_;
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const Entry& e : listeners_) ids.push_back(e.id);
    for (int id : ids) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) continue;
        // A copy: the listener may add to the list and move the one it was called from.
        const Listener call = it->listener;
        call(inBackground);
    }
}

int AppVisibility::addListener(Listener listener) {
    const int id = nextId_++;
    if (listener) listeners_.push_back({id, std::move(listener)});
    return id;
}

void AppVisibility::removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace kv
