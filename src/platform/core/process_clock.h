// How long the process (or the page) has been alive: the start-up figure both frame loops report.
#pragma once

namespace kv {

// Milliseconds since the process began (the dynamic loader's work included); in the browser,
// since the page's navigation began. 0 when it cannot be told.
double msSinceProcessStart();

}  // namespace kv
