// Pieces shared by the street tiles and the prop models: road, kerbs, ground, houses, trees, rocks.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "content/mesh_builder.h"
#include "content/palette.h"

namespace content::parts {

struct RoadStyle {
    glm::vec4 asphalt;
    glm::vec4 edgeLine;
    glm::vec4 laneDash;
    glm::vec4 kerbA, kerbB;  // kerb blocks alternate between the two
    float kerbHeight = 0.22f;
    bool crossing = false;  // zebra crossing near the middle of the tile
};

// Road slab from z0 to z1 with edge lines, dashed lane marks and kerbs on both sides.
void road(MeshBuilder& b, const RoadStyle& style, float z0, float z1);
// Paved strip on one side (side = -1 left, +1 right) from the kerb out to xOuter, top at y.
void pavement(MeshBuilder& b, int side, float xOuter, float y, float z0, float z1, const glm::vec4& a,
              const glm::vec4& c);

// Heightfield from |x| = x0 to x1 on one side, split in cells; height(|x|, z) and colour(|x|, z, h, slope).
using HeightFn = std::function<float(float ax, float z)>;
using ColourFn = std::function<glm::vec4(float ax, float z, float h, float slope)>;
void terrain(MeshBuilder& b, int side, float x0, float x1, float z0, float z1, float cellX, float cellZ,
             const HeightFn& height, const ColourFn& colour);

// Props, each built around its own origin on the ground (y = 0), facing +Z where that matters.
struct HousePlan {
    float width = 8.0f;  // along the street
    float depth = 8.0f;
    int floors = 2;
    glm::vec4 colour;
    bool shop = false;
    bool balcony = false;
    bool tank = false;
};
void house(MeshBuilder& b, Rng& rng, const HousePlan& plan);  // front on z = 0 facing +Z, body behind it
void streetLamp(MeshBuilder& b);                              // arm reaching towards +X
void bench(MeshBuilder& b);
void bin(MeshBuilder& b);
void roundTree(MeshBuilder& b, Rng& rng, float height);
void coniferTree(MeshBuilder& b, Rng& rng, float height);
void palmTree(MeshBuilder& b, Rng& rng, float height);
void jungleTree(MeshBuilder& b, Rng& rng, float height);
void bush(MeshBuilder& b, Rng& rng, float size);
void fern(MeshBuilder& b, Rng& rng, float size);
void rock(MeshBuilder& b, Rng& rng, float size, const glm::vec4& colour);
void cactus(MeshBuilder& b, Rng& rng, float height);
void adobeHut(MeshBuilder& b, Rng& rng);
void mesa(MeshBuilder& b, Rng& rng, float width, float height);
void fencePost(MeshBuilder& b, float height);
void log(MeshBuilder& b, float length);
void flowerPatch(MeshBuilder& b, Rng& rng, float radius);

}  // namespace content::parts
