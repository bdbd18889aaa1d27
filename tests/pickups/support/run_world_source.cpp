// The runner tests' headless world, compiled into the pickup tests as well.
#include "runner/support/run_world.cpp"
