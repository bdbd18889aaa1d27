// The page's visibility, from the browser's visibilitychange, told to the game as it happens (the
// callback runs on the main thread between frames).
#include <emscripten/html5.h>

#include "platform/window/app_visibility.h"
#include "platform/window/page_visibility.h"

namespace kv {
namespace {

Engine* followed = nullptr;
bool registered = false;

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* change, void*) {
    if (followed) AppVisibility::of(*followed).setInBackground(change->hidden != 0);
    return EM_FALSE;
}

}  // namespace

bool followPageVisibility(Engine* engine) {
    followed = engine;
    // Registered once and never taken off: taking it off would take the window layer's own
    // visibilitychange callback with it.
    if (!registered && engine)
        registered = emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange) ==
                     EMSCRIPTEN_RESULT_SUCCESS;
    return engine && registered;
}

}  // namespace kv
