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
// How many levels the set holds: the highest N of a "Level N.json" in the folder (whatever
// stands at that name), 0 when there is none.
int levelCount(kv::Resources& resources);
// The file of level index i, as fault lines name it.
std::string levelFileName(const kv::Resources& resources, int index);

}  // namespace parking_scene
