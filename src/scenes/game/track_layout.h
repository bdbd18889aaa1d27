// The run's street as data: which pieces each pack holds, in which lane and how far along the tile.
#pragma once

#include <string>
#include <vector>

namespace game {

enum class Environment { Houses, Desert, Jungle };
inline constexpr int kEnvironmentCount = 3;
inline constexpr float kTileLength = 96.0f;
inline constexpr float kLaneWidth = 2.5f;

enum class Piece {
    Low,       // knee-high barrier: jump it or change lane
    Overhead,  // bar at head height: slide under it or change lane
    Wall,      // too tall for either: change lane
    Rickshaw,  // drives at the runner once near and in view
    Truck,     // the same, seen from further away
    Coins,     // a line of golden coins along the lane
    RedCoins,  // a line of red coins
    CoinArc,   // golden coins over a jump
    Magnet,    // power-up pickups
    Jetpack,
    Shield,
};

struct Placement {
    Piece piece;
    int lane;       // -1 left, 0 middle, +1 right
    float z;        // along the tile, from its start
    int count = 1;  // coins in a line or arc
};

struct PackLayout {
    std::string name;
    std::vector<Placement> items;
};

// Regular and bonus packs. Every row leaves a lane that a runner in any lane can reach in time,
// and a vehicle's lane holds nothing else ahead of it.
const std::vector<PackLayout>& regularPacks();
const std::vector<PackLayout>& bonusPacks();
const PackLayout& startPack();

const char* environmentName(Environment e);
// Tiles per environment; each is laid in order before the environment changes.
inline constexpr int kTilesPerEnvironment = 3;

// Template names, one place for the scene and the tests.
std::string tileTemplate(Environment e, int index);
std::string packTemplate(Environment e, int index, bool bonus);
inline const char* kBeginnerTileTemplate = "Tile Beginner";
inline const char* kStartPackTemplate = "Pack Start";

}  // namespace game
