// "QV_ParkingJam": the parking mode, its level built from the stored index under the game
// manager, its five screens, the loading overlay shown on entry, the move counter and the hint.
#pragma once

#include <nlohmann/json.hpp>

#include "progress/scene_names.h"

namespace kv {
class Engine;
class Scene;
}  // namespace kv

namespace parking_scene {

inline constexpr const char* kParkingJamScene = scene_names::kParkingJam;

void buildParkingJam(kv::Scene& scene);

// parking_level, level_no, levels_won, moves and par, when the parking mode is running.
void fillParkingSummary(kv::Engine& engine, nlohmann::json& summary);

}  // namespace parking_scene
