// Meshes and materials of the run, made once per process and shared by every copy that shows them,
// so repeated things (coins, tiles, barriers) draw instanced.
#pragma once

#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "scenes/game/track_layout.h"

namespace content {
struct Model;
}

namespace game {

struct Art {
    kv::MeshPtr mesh;
    kv::MaterialPtr material;
};

// The street of one tile (road, pavements and scenery); `index` varies the scenery. The mesh is
// cut into chunks, each in every content::TileDetail level (see kv::MeshSection). The first call
// to either makes every tile of the run on worker threads and waits for them.
Art tileArt(Environment environment, int index);
Art beginnerTileArt();
// An obstacle or vehicle, styled for the environment; coins look the same everywhere. Drawn
// coarser from 15 and from 45 units away.
Art pieceArt(Piece piece, Environment environment);
// Size of the contact volume of a piece (centred over its lane, standing on the road) and its
// height off the road.
struct PieceVolume {
    float width, height, depth, bottom;
};
PieceVolume pieceVolume(Piece piece);
// The two runner characters as jointed models (0 Jan, 1 Avni).
const content::Model& characterModel(int character);
// Every material that bends with the world; the curved-world component writes into these.
const std::vector<kv::MaterialPtr>& worldMaterials();

}  // namespace game
