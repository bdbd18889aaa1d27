// The runner's test world, compiled into this folder's tests.
#include "runner/support/run_world.cpp"
