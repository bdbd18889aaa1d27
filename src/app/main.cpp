// Entry point: the session's start, then the headless or windowed frame loop.
#include "app/game_start.h"
#include "app/headless_run.h"

int main(int argc, char** argv) {
    kv::app::GameStart start = kv::app::startGame(argc, argv);
    if (!start.engine) return start.exitCode;
    if (start.options.headless) return kv::app::runHeadless(*start.engine, start.options);
    return kv::app::runWindowed(*start.engine, start.options);
}
