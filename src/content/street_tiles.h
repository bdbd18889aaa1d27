// Street tiles of the three environments: road, pavement, lane marks and the scenery beside them.
#pragma once

#include "content/model.h"

namespace content {

enum class Environment { Houses, Desert, Jungle };
inline constexpr int kTileVariants = 3;

// A tile runs from local z = 0 to z = kTileLength with the road surface at y = 0; lane centres are
// at x = -kLaneSpacing, 0 and +kLaneSpacing. The road slab and its marks match at z = 0 and
// z = kTileLength between any two tiles; the kerbs and the ground beside the road match between
// tiles of one environment (the first tile counts as houses), in any order of variants.
inline constexpr float kTileLength = 96.0f;
inline constexpr float kLaneSpacing = 2.5f;
inline constexpr float kRoadHalfWidth = 4.3f;

// How much of a tile is built. Coarser levels leave out what would be under about two pixels at
// 1280x720 from their distance on (first the smallest bevels, then frames, rails and flowers, then
// everything small) and move nothing, so a chunk of the street can switch level as the camera nears.
enum class TileDetail { Near, Middle, Far, Distant };
inline constexpr int kTileDetailLevels = 4;
// Distance from the camera from which each level may stand in for the full tile.
inline constexpr float kTileDetailDistance[kTileDetailLevels] = {0.0f, 12.0f, 30.0f, 80.0f};

// Tile `variant` (0 to kTileVariants - 1; other values wrap) of an environment.
Model buildTile(Environment env, int variant, TileDetail detail);
inline Model buildTile(Environment env, int variant) {
    return buildTile(env, variant, TileDetail::Near);
}
// The first tile of every run: a houses street with a start arch across the road at z = kStartArchZ,
// its beam more than 5 units above the road.
inline constexpr float kStartArchZ = 14.0f;
Model buildStartTile(TileDetail detail);
inline Model buildStartTile() {
    return buildStartTile(TileDetail::Near);
}

}  // namespace content
