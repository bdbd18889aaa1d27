// Meshes and materials of the run, made once per engine and shared by every copy that shows them,
// so repeated things (coins, tiles, barriers) draw instanced. A headless engine draws nothing: its
// meshes hold only the box of what would be drawn, which is all the visibility test reads.
#pragma once

#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "scenes/game/track_layout.h"

namespace content {
struct Model;
}
namespace kv {
class Engine;
}

namespace game {

struct Art {
    kv::MeshPtr mesh;
    kv::MaterialPtr material;
};

// The street of one tile (road, pavements and scenery); `index` varies the scenery. The mesh is
// cut into chunks, each in every content::TileDetail level (see kv::MeshSection). With a window,
// the first call to either makes every tile of the run on worker threads and waits for them;
// headless, each tile's box is made when the tile is first asked for.
Art tileArt(kv::Engine& engine, Environment environment, int index);
// Begins making the windowed street on up to `workers` threads (inline at first use where there are
// none), for the first windowed engine's tileArt and beginnerTileArt to take; once a process. A
// start that shows something else meanwhile gives it one, so that it neither slows that first
// picture nor adds its scratch memory to the start's; one that waits for it gives it more.
void startStreetAhead(int workers);
Art beginnerTileArt(kv::Engine& engine);
// An obstacle or vehicle, styled for the environment; coins look the same everywhere. Drawn
// coarser from 15 and from 45 units away.
Art pieceArt(kv::Engine& engine, Piece piece, Environment environment);
// A mesh of something the engine draws: the geometry with a window (let go once uploaded), only its
// box headless.
kv::MeshPtr drawnMesh(kv::Engine& engine, const kv::MeshData& data, std::string name);
// Size of the contact volume of a piece (centred over its lane, standing on the road) and its
// height off the road.
struct PieceVolume {
    float width, height, depth, bottom;
};
PieceVolume pieceVolume(Piece piece);
// The two runner characters as jointed models (0 Jan, 1 Avni), made on the engine's first ask.
const content::Model& characterModel(kv::Engine& engine, int character);
// Every material of the engine that bends with the world; the curved-world component writes into
// these, so each engine's street bends on its own.
const std::vector<kv::MaterialPtr>& worldMaterials(kv::Engine& engine);

}  // namespace game
