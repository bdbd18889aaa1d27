// Level files: the JSON form of a lot, read with a one-line reason for anything wrong, and written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "parking/board/board.h"
#include "parking/board/difficulty.h"

namespace parking {

// A file looks like this (hurdles may be left out; colour and style default to 0):
// {"width": 6, "height": 6, "par": 3, "totalParking": 2,
//  "cars": [{"x": 0, "y": 2, "length": 2, "facing": "right", "colour": 1, "style": 0}, ...],
//  "hurdles": [{"x": 3, "y": 3, "kind": 0}],
//  "difficulty": {"repositions": 1, "firstMovesAtPar": 2, "deadEnds": 0, "states": 40}}
// x, y name the car's cell nearest (0, 0); "facing" is the wall its nose points at, which also
// gives its axis ("left"/"right": along x, "bottom"/"top": along y).
struct Level {
    Board board;
    int par = 0;           // fewest moves that drive every car out
    int totalParking = 0;  // cars that must park to win: all of them
    // What the solver measured when the level was made (its par is `par`); the level check
    // compares it with a fresh measure.
    std::optional<Difficulty> difficulty;
};

inline constexpr int kMinLotSide = 2;
inline constexpr int kMaxLotSide = 16;
inline constexpr int kMaxCars = 32;
// The largest lot with every car and hurdle on a line of its own is a few tens of KB.
inline constexpr size_t kMaxLevelFileBytes = size_t(1) << 20;

struct LevelRead {
    std::optional<Level> level;
    std::string error;  // one line: "<file>: <field>: <what is wrong>", empty on success
    explicit operator bool() const { return level.has_value(); }
};

// `source` names the file in the error line.
LevelRead readLevel(const nlohmann::json& document, std::string_view source);
LevelRead readLevelText(std::string_view text, std::string_view source);
// A regular file of at most kMaxLevelFileBytes; anything else is refused as "<file>: (file): <why>".
LevelRead readLevelFile(const std::filesystem::path& file);

// The file text of a level, one car or hurdle per line.
std::string levelText(const Level& level);

std::string_view facingName(Axis axis, int facing);  // "left", "right", "bottom" or "top"

// "Level 1", "Level 2", ...: the resource name of level index i (0-based) under ParkingJamLevels/.
std::string levelResourceName(int index);
inline constexpr std::string_view kLevelFolder = "ParkingJamLevels";

}  // namespace parking
