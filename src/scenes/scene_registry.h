// Every scene of the game, registered with the engine in build-index order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kv {
class Engine;
}

namespace scenes {

void registerAll(kv::Engine& engine);
// The names registerAll registers, in build-index order (for --help).
std::vector<std::string> sceneNames();
// The scene started when no --scene is given.
const char* launchSceneName();
// The data files the scene is built from, checked before it starts: false with one line naming
// the file and what is wrong in `error`.
bool checkSceneData(kv::Engine& engine, std::string_view scene, std::string& error);
// Adds the game's own fields to the headless run summary.
void fillSummary(kv::Engine& engine, nlohmann::json& summary);

}  // namespace scenes
