// Parking levels read from the data folder through the engine's resources, refused with one line
// that names the file, the field and what is wrong.
#pragma once

#include <string>

#include "parking/board/level_file.h"

namespace kv {
class Resources;
}

namespace parking_scene {

// Level index i (0-based), the resource "ParkingJamLevels/Level <i + 1>".
parking::LevelRead readLevelResource(kv::Resources& resources, int index);
// How many levels the folder holds: "Level 1", "Level 2", ... up to the first number missing.
int countLevels(kv::Resources& resources);
// Every level up to countLevels; false with the first fault (or "no levels") in `error`.
bool checkLevels(kv::Resources& resources, std::string& error, int& count);

}  // namespace parking_scene
