// The run scene fixture of the run-flow tests, compiled into this folder's tests.
#include "runflow/support/run_scene.cpp"
