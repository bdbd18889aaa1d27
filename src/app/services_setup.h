// Installs the engine systems and services the game needs, as the options ask.
#pragma once

#include <string>

#include "app/options.h"

namespace kv {
class Engine;
}

namespace kv::app {

// False with a one-line reason when an option names something unusable (an unreadable file).
bool installServices(Engine& engine, const Options& options, std::string& error);

}  // namespace kv::app
