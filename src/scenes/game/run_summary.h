// The run's fields of the headless summary: score, level, coins, the runner's state and the street.
#pragma once

#include <nlohmann/json.hpp>

namespace kv {
class Engine;
}

namespace game {

// Adds nothing when the active scene is not the run.
void fillRunSummary(kv::Engine& engine, nlohmann::json& summary);

}  // namespace game
