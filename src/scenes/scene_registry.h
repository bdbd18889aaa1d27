// Every scene of the game, registered with the engine in build-index order.
#pragma once

#include <nlohmann/json.hpp>

namespace kv {
class Engine;
}

namespace scenes {

void registerAll(kv::Engine& engine);
// The scene started when no --scene is given.
const char* launchSceneName();
// Adds the game's own fields to the headless run summary.
void fillSummary(kv::Engine& engine, nlohmann::json& summary);

}  // namespace scenes
