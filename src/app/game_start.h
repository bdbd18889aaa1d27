// The session up to its first frame: what both mains (the desktop's, the page's) do first.
#pragma once

#include <memory>

#include "app/options.h"
#include "platform/core/engine.h"

namespace kv::app {

struct GameStart {
    // Null when the session cannot start: then exitCode says why (the error line is printed).
    std::unique_ptr<Engine> engine;
    Options options;
    int exitCode = 0;
    void fail(int code) {
        engine.reset();
        exitCode = code;
    }
};

// Parses the command line, finds the data folder, makes the engine with its scenes and services,
// loads the first scene and adds the pilots --autoplay asks for.
GameStart startGame(int argc, char** argv);

}  // namespace kv::app
