// The two frame loops: headless (fixed 1/60 s frames, a JSON summary at the end) and windowed.
#pragma once

#include "app/options.h"

namespace kv {
class Engine;
}

namespace kv::app {

// Runs the frames the options ask for and prints one JSON line; returns the exit code.
int runHeadless(Engine& engine, const Options& options);
int runWindowed(Engine& engine, const Options& options);

}  // namespace kv::app
