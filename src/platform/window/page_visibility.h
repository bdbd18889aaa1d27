// Where the platform says a page went hidden or came back by a callback of its own (the browser's
// visibilitychange), rather than by the window's events: a hidden page draws no frames, so the
// window's events would only reach the game once it is shown again, too late to pause.
#pragma once

namespace kv {

class Engine;

// Tells AppVisibility of `engine` at once whenever the page is hidden or shown; null stops it.
// False where the platform has no such callback (the desktop: the window's events tell it).
bool followPageVisibility(Engine* engine);

}  // namespace kv
