/*
 * Builds the street tile models, one mesh for each environment, variant and detail level. A tile
 * function picks a road style, lays the road, then fills the left and right sides in turn with
 * ground and props, all into one MeshBuilder working in tile coordinates with z running along the
 * street. One Rng per tile feeds the layout and the props that take it, so adding, removing or
 * moving a draw changes everything placed after it, including the whole right side. The seed
 * leaves out the detail level, so each level of a tile starts from the same random sequence. The
 * finished mesh loses its hidden undersides before it is wrapped as a single-part model.
 */
#include "content/street_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/street_parts.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265359f;
// Long faces are split this finely so the curved world bends them smoothly.
constexpr float kTileMaxEdge = 6.0f;
// Distance of the house fronts from the road's centre line. The pavement runs 0.3 further out,
// under the houses, so no gap shows along their feet.
constexpr float kHouseFront = 8.0f;
constexpr float kPavementOuter = 8.3f;

// The % operator keeps the sign of its left side, so one remainder could still be negative. Adding
// kTileVariants and taking the remainder again brings -1 to kTileVariants - 1 and leaves values
// already in range unchanged.
int wrapVariant(int v) {
    return ((v % kTileVariants) + kTileVariants) % kTileVariants;
}

// What each level keeps: at 1280x720 and the run camera's 62 degrees a unit spans about
// 600 / distance pixels, so what a level leaves out (parts under minFeature; the corners a round
// solid loses with fewer sides) stays under about two pixels from its distance in
// kTileDetailDistance on.
Detail detailOf(TileDetail detail) {
    // Each step down drops larger parts, and from Far on round solids are capped too: a cylinder
    // asked for with 12 sides gets at most 6 at Far and 5 at Distant.
    switch (detail) {
        case TileDetail::Near:
            return {};
        case TileDetail::Middle:
            return {.minFeature = 0.045f};
        case TileDetail::Far:
            return {.minFeature = 0.11f, .maxSides = 6, .maxSphereDetail = 1};
        case TileDetail::Distant:
            return {.minFeature = 0.3f, .maxSides = 5, .maxSphereDetail = 1};
    }
    // Reached only by a value outside the enumerators, which then gets the same settings as Near.
    return {};
}

// Edge length and detail are set before the caller adds any shape, so the whole tile is built
// under the same limits.
MeshBuilder tileBuilder(TileDetail detail) {
    MeshBuilder b;
    b.maxEdge(kTileMaxEdge);
    b.detail(detailOf(detail));
    return b;
}

// Faces turned down at or under the road's level lie under the road, pavement or ground, which
// every camera of the run looks down on: they can never show, so they are not drawn at all.
kv::MeshData withoutBuriedUndersides(kv::MeshData m) {
    std::vector<uint32_t> kept;
    kept.reserve(m.indices.size());
    // The t + 2 bound leaves out an incomplete triple at the end of the index list instead of
    // reading past it.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const kv::Vertex& a = m.vertices[m.indices[t]];
        const kv::Vertex& b = m.vertices[m.indices[t + 1]];
        const kv::Vertex& c = m.vertices[m.indices[t + 2]];
        // The highest corner decides, so a triangle that reaches above the road's level stays. All
        // three normals must also point almost straight down, which keeps walls and tops that
        // touch y = 0.
        const bool buried = std::max({a.position.y, b.position.y, c.position.y}) <= 1e-4f &&
                            a.normal.y < -0.99f && b.normal.y < -0.99f && c.normal.y < -0.99f;
        if (!buried) kept.insert(kept.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
    }
    // Only the vertices of the kept faces stay, in their first use's order.
    std::vector<uint32_t> newIndex(m.vertices.size(), UINT32_MAX);
    std::vector<kv::Vertex> vertices;
    vertices.reserve(m.vertices.size());
    for (uint32_t& i : kept) {
        // The index is taken before the push, so it names the slot the push then fills. If vertex
        // 7 is used first it becomes 0, the next new vertex becomes 1, and a later use of 7 finds
        // 0 again without a second copy.
        if (newIndex[i] == UINT32_MAX)
            newIndex[i] = static_cast<uint32_t>(vertices.size()), vertices.push_back(m.vertices[i]);
        i = newIndex[i];
    }
    // The old vertices may be replaced only now, since the loop above still copies from them.
    m.vertices = std::move(vertices);
    m.indices = std::move(kept);
    return m;
}

// Unlike seamWave this need not be zero at the seams, but a whole number of periods gives it the
// same value at both ends of the tile. It drives ground tints and fence gaps, not heights.
float wave(float z, int periods, float phase) {
    return std::sin(2.0f * kPi * periods * z / kTileLength + phase);
}
// Ground shapes are built from waves that are zero at z = 0 and z = kTileLength, so every tile of an
// environment meets every other at the seam whatever its variant does in between.
float seamWave(float z, int periods) {
    return std::sin(2.0f * kPi * periods * z / kTileLength);
}

// Eases from 0 at a to 1 at b with no slope at either end, so ground blends into its flat parts
// without a crease. a and b must differ because of the division. With a = 6.5, b = 16 and x =
// 11.25, t is 0.5 and so is the result.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Places a prop at (x, y, z), turned so that its +Z faces the road.
template <typename F>
void placeFacingRoad(MeshBuilder& b, int side, float x, float y, float z, F&& build) {
    // Inside the push the prop is built around its own origin, turned, then moved. On the right
    // side -90 degrees takes its +Z to the tile's -X, towards the road; the left side mirrors
    // this. The pop keeps the transform from reaching the next prop.
    b.push();
    b.translate({side * x, y, z});
    b.rotate(side > 0 ? -90.0f : 90.0f, {0, 1, 0});
    build();
    b.pop();
}

// Takes a finished tile position, so callers multiply x by side themselves, and yaw is in degrees.
template <typename F>
void placeAt(MeshBuilder& b, const glm::vec3& p, float yaw, F&& build) {
    b.push();
    b.translate(p);
    b.rotate(yaw, {0, 1, 0});
    build();
    b.pop();
}

// Bunting strung along the house fronts: a sagging cord with little pennants.
void bunting(MeshBuilder& b, Rng& rng, int side, float z0, float z1, float y) {
    // The count is rounded down, so the spacing is a little over 0.7: a 16 unit string gives n =
    // 22, which makes 21 pennants about 0.73 apart and leaves both ends bare.
    const int n = static_cast<int>((z1 - z0) / 0.7f);
    const float x = side * (kHouseFront - 0.45f);
    std::vector<glm::vec3> cord;
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f;
        // 4t(1 - t) is 0 at both ends and 1 in the middle, so a cord hung at 4.6 dips to 3.9
        // halfway.
        cord.push_back({x, y - 0.7f * 4.0f * t * (1 - t), z0 + (z1 - z0) * t});
    }
    b.color(pal::metalDark);
    b.tube(cord, 0.02f, 4);
    for (int i = 1; i < n; ++i) {
        const float t = static_cast<float>(i) / n;
        // Must stay the same curve as the cord's. The cord is only eight straight pieces, yet it
        // strays no more than about 0.011 from the curve, so the pennants still appear to hang
        // from it.
        const float cy = y - 0.7f * 4.0f * t * (1 - t);
        const float z = z0 + (z1 - z0) * t;
        b.color(pal::houseColors[(i + rng.below(2)) % 8]);
        b.push();
        b.translate({x, cy - 0.02f, z});
        // The pennant is drawn in the XY plane; the quarter turn lays its width along the street
        // so its flat face looks across the road.
        b.rotate(90.0f, {0, 1, 0});
        b.extrude({{-0.2f, 0.0f}, {0.0f, -0.45f}, {0.2f, 0.0f}}, -0.015f, 0.015f);
        b.pop();
    }
}

void startArch(MeshBuilder& b, float z) {
    for (float side : {-1.0f, 1.0f}) {
        b.color(pal::hazardRed);
        b.boxMinMax({side * 5.2f - 0.35f, 0.2f, z - 0.35f}, {side * 5.2f + 0.35f, 6.2f, z + 0.35f}, 0.08f);
        b.color(pal::hazardWhite);
        // Four bands, starting at 0.9, 2.2, 3.5 and 4.8; the next would start at 6.1, past the
        // limit. They are 0.03 wider than the post on each side so their faces do not coincide
        // with its faces and flicker.
        for (float y = 0.9f; y < 6.0f; y += 1.3f)
            b.boxMinMax({side * 5.2f - 0.38f, y, z - 0.38f}, {side * 5.2f + 0.38f, y + 0.45f, z + 0.38f},
                        0.05f);
        b.color(pal::gold);
        // The ball's lowest point is 6.3, inside the beam that spans 6.2 to 6.5, so it does not
        // seem to float.
        b.sphere({side * 5.2f, 6.75f, z}, glm::vec3(0.45f), 1);
    }
    b.color(pal::hazardRed);
    b.boxMinMax({-5.6f, 6.2f, z - 0.3f}, {5.6f, 6.5f, z + 0.3f}, 0.06f);
    // Chequered banner hanging from the beam.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 2; ++j) {
            b.color((i + j) % 2 ? pal::black : pal::white);
            // Sixteen squares of 0.6 run from -4.8 to 4.8, just between the posts. The two rows
            // fill 5.2 to 6.2, where the upper one meets the beam.
            const float x0 = -4.8f + 0.6f * i;
            b.boxMinMax({x0, 5.2f + 0.5f * j, z - 0.06f}, {x0 + 0.6f, 5.7f + 0.5f * j, z + 0.06f});
        }
}

Model housesTile(int variant, bool start, TileDetail detail) {
    MeshBuilder b = tileBuilder(detail);
    // The extra 31 gives the start tile its own layout instead of a copy of houses variant 0.
    Rng rng(0x4855 + static_cast<uint64_t>(variant) * 7919 + (start ? 31 : 0));
    parts::RoadStyle style{pal::asphalt, pal::laneWhite, pal::laneWhite, pal::kerbLight, pal::kerbDark};
    style.crossing = variant == 1 && !start;
    parts::road(b, style, 0, kTileLength);
    for (int side : {-1, 1}) {
        parts::pavement(b, side, kPavementOuter, 0.2f, 0, kTileLength, pal::pavement, pal::pavementDark);
        b.color(rgb(0x8f8a7c));
        // The ternaries swap the bounds by side so that min stays below max. The top at 0.17 lies
        // just under the pavement's 0.2, so the two do not share a surface where they meet.
        b.boxMinMax({side > 0 ? kPavementOuter : -48.0f, -0.3f, 0},
                    {side > 0 ? 48.0f : -kPavementOuter, 0.17f, kTileLength});
        // A row of houses; alleys between them show the backs of the next row.
        float z = rng.range(0.3f, 1.5f);
        // The limit guarantees a usable last house: z is less than kTileLength - 5 and the width
        // is cut to end 0.8 before the seam, so even a cut house is more than 4.2 wide.
        while (z < kTileLength - 5.0f) {
            parts::HousePlan h;
            h.width = std::min(rng.range(6.5f, 11.0f), kTileLength - 0.8f - z);
            h.depth = rng.range(7.0f, 10.0f);
            // The sum can reach 4 and the clamp below turns that into 3, which makes three floors
            // more frequent than one.
            h.floors = 1 + rng.below(3) + (rng.chance(0.4f) ? 1 : 0);
            h.floors = std::clamp(h.floors, 1, 3);
            h.colour = rng.vary(pal::houseColors[rng.below(8)], 0.04f);
            h.shop = rng.chance(0.45f);
            // The chance is drawn only for houses above one floor, so the floor count also shifts
            // the random numbers that follow.
            h.balcony = h.floors > 1 && rng.chance(0.45f);
            h.tank = rng.chance(0.4f);
            const float zc = z + h.width * 0.5f;
            placeFacingRoad(b, side, kHouseFront, 0.0f, zc, [&] { parts::house(b, rng, h); });
            z += h.width + rng.range(0.5f, 1.4f);
        }
        // Second row behind, lower detail, fills the gaps seen through alleys.
        for (float zb = 2.0f; zb + 11.5f < kTileLength; zb += 12.0f) {
            b.color(rng.vary(pal::houseColors[rng.below(8)], 0.08f));
            const float hgt = rng.range(5.0f, 11.0f);
            // Starts at 19, behind the deepest front house, which ends at 8 + 10 = 18. Blocks are
            // 11 long every 12 units, and the loop's limit keeps them and their roof trim off the
            // seam.
            b.boxMinMax({side > 0 ? 19.0f : -30.0f, 0.0f, zb}, {side > 0 ? 30.0f : -19.0f, hgt, zb + 11.0f},
                        0.1f);
            b.color(pal::roofTrim);
            b.boxMinMax({side > 0 ? 18.9f : -30.1f, hgt, zb - 0.1f},
                        {side > 0 ? 30.1f : -18.9f, hgt + 0.4f, zb + 11.1f}, 0.05f);
        }
        // Street furniture on the pavement.
        const float lampOffset = side > 0 ? 12.0f : 2.0f;
        // Lamps stand at 2, 26 and so on at left and at 12, 36 and so on at right, so they
        // alternate along the street. The half turn on the right makes the arm, built towards +X,
        // reach over the road there too.
        for (float lz = lampOffset; lz < kTileLength; lz += 24.0f)
            placeAt(b, {side * 5.05f, 0.2f, lz}, side > 0 ? 180.0f : 0.0f, [&] { parts::streetLamp(b); });
        // Furniture stands 6 units after a lamp and shifts by at most 1.5, so it never lands on
        // that lamp and stays at least 1.5 from the tile's end.
        for (float fz = lampOffset + 6.0f; fz < kTileLength - 3.0f; fz += 24.0f) {
            const int kind = rng.below(3);
            placeAt(b, {side * 6.9f, 0.2f, fz + rng.range(-1.5f, 1.5f)}, side > 0 ? -90.0f : 90.0f, [&] {
                if (kind == 0) {
                    parts::bench(b);
                } else if (kind == 1) {
                    parts::bin(b);
                } else {
                    b.color(pal::concrete);
                    b.boxMinMax({-0.7f, 0.0f, -0.7f}, {0.7f, 0.6f, 0.7f}, 0.06f);
                    b.color(pal::soil);
                    b.boxMinMax({-0.58f, 0.6f, -0.58f}, {0.58f, 0.64f, 0.58f});
                    b.push();
                    // The trunk starts below the soil's top at 0.64, so no gap shows at its foot.
                    b.translate({0, 0.55f, 0});
                    parts::roundTree(b, rng, 3.6f);
                    b.pop();
                }
            });
        }
        // Each string is 16 long and starts at least 26 after the last one, which leaves at least
        // 10 units free between them; the limit keeps the end more than 4 units from the seam.
        for (float bz = 4.0f; bz + 20.0f < kTileLength; bz += rng.range(26.0f, 40.0f))
            bunting(b, rng, side, bz, bz + 16.0f, 4.6f);
    }
    if (start) startArch(b, kStartArchZ);
    return singlePart(start ? "tile_start" : "tile_houses_" + std::to_string(variant),
                      withoutBuriedUndersides(b.take()));
}

// Flat at 0.04 up to |x| = 6.5, full dunes from 16, and a further rise of up to 5 between 30 and
// 48. Phase appears only in terms multiplied by seamWave, so variants differ inside the tile but
// agree at its ends: at |x| = 16 the seam height is about 1.88 for all of them.
float desertHeight(float ax, float z, float phase) {
    const float rise = smoothstep(6.5f, 16.0f, ax);
    const float dunes = 1.4f + 1.2f * seamWave(z, 2) * std::cos(phase + ax * 0.21f) +
                        0.6f * seamWave(z, 5) * std::cos(phase * 2.0f - ax * 0.13f) +
                        0.5f * std::sin(ax * 0.35f);
    return 0.04f + rise * (dunes + 0.08f * (ax - 6.5f)) + smoothstep(30.0f, 48.0f, ax) * 5.0f;
}

Model desertTile(int variant, TileDetail detail) {
    MeshBuilder b = tileBuilder(detail);
    Rng rng(0xD35E + static_cast<uint64_t>(variant) * 104729);
    parts::RoadStyle style{pal::asphaltDusty, pal::laneYellow, pal::laneWhite, shade(pal::sandDark, 0.9f),
                           pal::sandDark};
    style.kerbHeight = 0.07f;
    parts::road(b, style, 0, kTileLength);
    for (int side : {-1, 1}) {
        // The sides and variants get different phases, so their dunes differ. The oasis below
        // repeats this value for side 1 and variant 2 as 1.3 + 4.2, so a change here must be made
        // there as well.
        const float phase = side * 1.3f + variant * 2.1f;
        auto h = [phase](float ax, float z) { return desertHeight(ax, z, phase); };
        parts::terrain(b, side, kRoadHalfWidth + 0.35f, 48.0f, 0, kTileLength, 2.2f, 4.0f, h,
                       [&](float ax, float z, float y, float slope) {
                           // Height is tested before slope, so a steep crest is still light sand.
                           glm::vec4 c =
                               y > 2.6f ? pal::sandLight : (slope > 0.12f ? pal::sandDark : pal::sand);
                           // The factor 7 on z is whole, so the tint makes 21 full turns along the
                           // tile and matches at the seam. A fractional factor would leave a
                           // visible line there.
                           return shade(c, 1.0f + 0.03f * wave(z * 7.0f + ax * 13.0f, 3, ax));
                       });
        // Props are sunk by 0.06 so that their feet do not hover where the ground falls away. It
        // takes the distance from the centre line, not a signed x.
        auto ground = [&](float ax, float z) { return h(ax, z) - 0.06f; };
        // Fence along parts of the road.
        for (float z = 2.0f; z < kTileLength; z += 3.0f) {
            // Three periods leave three gaps per tile, together about 44 percent of its length;
            // the phase moves them from side to side and variant to variant.
            if (wave(z, 3, phase) < -0.2f) continue;
            placeAt(b, {side * 5.6f, ground(5.6f, z), z}, 0.0f, [&] { parts::fencePost(b, 0.9f); });
        }
        for (int i = 0; i < 10; ++i) {
            const float ax = rng.range(6.5f, 20.0f), z = rng.range(2.0f, kTileLength - 2.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360),
                    [&] { parts::cactus(b, rng, rng.range(1.6f, 3.4f)); });
        }
        for (int i = 0; i < 9; ++i) {
            const float ax = rng.range(6.0f, 26.0f), z = rng.range(1.0f, kTileLength - 1.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360), [&] {
                parts::rock(b, rng, rng.range(0.4f, 1.4f), rng.chance(0.5f) ? pal::rockRed : pal::rockDark);
            });
        }
        // True for exactly one side of a tile: even variants get the hut on the left, odd ones on
        // the right.
        if ((variant + (side > 0 ? 1 : 0)) % 2 == 0) {
            const float z = rng.range(20.0f, 70.0f);
            // Adding 0.06 cancels the sinking in ground, so the hut's origin sits on the height
            // computed for that point.
            placeFacingRoad(b, side, 10.5f, ground(10.5f, z) + 0.06f, z, [&] { parts::adobeHut(b, rng); });
        }
        for (int i = 0; i < 3; ++i) {
            // One mesa per slot around z = 16, 48 and 80. With shifts of at most 6 their centres
            // stay at least 20 apart, more than the largest width of 16.
            const float ax = rng.range(32.0f, 42.0f), z = 16.0f + 32.0f * i + rng.range(-6.0f, 6.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360),
                    [&] { parts::mesa(b, rng, rng.range(10.0f, 16.0f), rng.range(7.0f, 12.0f)); });
        }
        // A yellow warning sign by the road.
        const float sz = rng.range(10.0f, 80.0f);
        placeAt(b, {side * 5.3f, ground(5.3f, sz), sz}, side > 0 ? 180.0f : 0.0f, [&] {
            b.color(pal::metalLight);
            b.cylinder({0, 0, 0}, 0.05f, 2.2f, 6);
            b.push();
            b.translate({0, 2.35f, 0.07f});
            b.rotate(90.0f, {0, 1, 0});
            // Written last, so it acts first: the square plate is set on its corner as a diamond
            // before the quarter turn faces it along the street.
            b.rotate(45.0f, {1, 0, 0});
            b.color(pal::black);
            b.box({0, 0, 0}, {0.04f, 0.62f, 0.62f});
            b.color(pal::hazardYellow);
            b.box({0.01f, 0, 0}, {0.04f, 0.54f, 0.54f});
            b.pop();
            b.color(pal::black);
            b.boxMinMax({-0.04f, 2.2f, 0.1f}, {0.04f, 2.5f, 0.125f});
        });
    }
    if (variant == 2) {
        // Oasis: a pond with palms on the right.
        const float z = 48.0f, ax = 13.0f;
        b.color(rgb(0x3fa7c9));
        b.cylinder({ax, desertHeight(ax, z, 1.3f + 4.2f) + 0.05f, z}, 3.2f, 0.05f, 12);
        for (int i = 0; i < 4; ++i) {
            const float a = 2.0f * kPi * i / 4.0f + 0.4f;
            // The palms ring the pond at 4.2, one unit outside its edge. On the right side x is
            // positive, so px serves directly as the distance that desertHeight expects.
            const float px = ax + std::cos(a) * 4.2f, pz = z + std::sin(a) * 4.2f;
            placeAt(b, {px, desertHeight(px, pz, 1.3f + 4.2f) - 0.05f, pz}, rng.range(0, 360),
                    [&] { parts::palmTree(b, rng, rng.range(4.5f, 6.5f)); });
        }
    }
    return singlePart("tile_desert_" + std::to_string(variant), withoutBuriedUndersides(b.take()));
}

// Follows the desert's seam rule with a flat verge at 0.06 up to |x| = 6 and the full shape from
// 14. With both waves at zero, the seam height at 14 is about 1.66 whatever the phase.
float jungleHeight(float ax, float z, float phase) {
    const float rise = smoothstep(6.0f, 14.0f, ax);
    return 0.06f + rise * (0.6f + 0.7f * seamWave(z, 3) * std::cos(phase + ax * 0.17f) +
                           0.4f * seamWave(z, 7) * std::cos(phase - ax * 0.3f) + 0.1f * (ax - 6.0f) +
                           0.3f * std::sin(ax * 0.5f));
}

Model jungleTile(int variant, TileDetail detail) {
    MeshBuilder b = tileBuilder(detail);
    Rng rng(0x7A6E + static_cast<uint64_t>(variant) * 15485863);
    parts::RoadStyle style{rgb(0x434852), pal::laneWhite, pal::laneYellow, rgb(0x8d8f87), rgb(0x74776f)};
    style.kerbHeight = 0.14f;
    parts::road(b, style, 0, kTileLength);
    for (int side : {-1, 1}) {
        const float phase = side * 0.7f + variant * 1.9f;
        auto h = [phase](float ax, float z) { return jungleHeight(ax, z, phase); };
        // A strip of bare soil along the fence, then the grass; the strip is its own column so the
        // colour change runs straight rather than zig-zagging across cells.
        parts::terrain(b, side, kRoadHalfWidth + 0.35f, 5.9f, 0, kTileLength, 1.3f, 4.0f, h,
                       [&](float, float z, float, float) {
                           return shade(pal::soil, 1.0f + 0.05f * wave(z * 3.0f, 5, 0.0f));
                       });
        // Starts where the soil strip ends. That edge at 5.9 is still on the flat verge, so both
        // pieces lie at 0.06 there and no crack can open between them.
        parts::terrain(b, side, 5.9f, 48.0f, 0, kTileLength, 2.4f, 4.0f, h,
                       [&](float ax, float z, float y, float slope) {
                           // Slope wins over height here, the reverse of the desert, so steep
                           // banks stay dark however high they are.
                           glm::vec4 c =
                               slope > 0.15f ? pal::grassDark : (y > 2.0f ? pal::grassLight : pal::grass);
                           return shade(c, 1.0f + 0.05f * wave(z * 5.0f + ax * 11.0f, 4, ax * 0.7f));
                       });
        auto ground = [&](float ax, float z) { return h(ax, z) - 0.08f; };
        // Rail fence with a gap here and there.
        for (float z = 1.5f; z < kTileLength; z += 3.0f) {
            // Two periods leave two gaps per tile, a third of its length in all.
            if (wave(z, 2, phase) < -0.5f) continue;
            const float gy = ground(5.3f, z);
            placeAt(b, {side * 5.3f, gy, z}, 0.0f, [&] { parts::fencePost(b, 1.0f); });
            // Repeats the test the next post will face, so a rail is laid only between two posts
            // that exist. Change both thresholds together, or rails end in the air; none crosses
            // the seam.
            if (z + 3.0f < kTileLength && wave(z + 3.0f, 2, phase) >= -0.5f) {
                b.color(shade(pal::woodPlank, 0.9f));
                const float gy2 = ground(5.3f, z + 3.0f);
                // The rails are drawn in tile coordinates, outside placeAt, so side is applied
                // here. The verge is flat at the fence: posts start at -0.02 and the rails run at
                // 0.43 and 0.78.
                for (float rail : {0.45f, 0.8f})
                    b.tube({{side * 5.3f, gy + rail, z}, {side * 5.3f, gy2 + rail, z + 3.0f}}, 0.045f, 5);
            }
        }
        for (int i = 0; i < 14; ++i) {
            const float ax = rng.range(5.8f, 8.0f), z = rng.range(2.0f, kTileLength - 2.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360), [&] {
                if (rng.chance(0.5f))
                    parts::fern(b, rng, rng.range(0.6f, 1.0f));
                else
                    parts::bush(b, rng, rng.range(0.7f, 1.3f));
            });
        }
        for (int i = 0; i < 6; ++i) {
            const float ax = rng.range(8.6f, 12.0f), z = rng.range(2.0f, kTileLength - 2.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, 0.0f, [&] { parts::flowerPatch(b, rng, 0.8f); });
        }
        // Trees: a near row that walls in the road, and a far canopy; canopies reach up to 5 units
        // from the trunk and must stay on their own tile.
        for (float z = rng.range(5.0f, 7.0f); z < kTileLength - 5.0f; z += rng.range(5.5f, 8.5f)) {
            const float ax = rng.range(9.0f, 13.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360), [&] {
                const int kind = rng.below(3);
                if (kind == 0)
                    parts::jungleTree(b, rng, rng.range(8.0f, 12.0f));
                else if (kind == 1)
                    parts::roundTree(b, rng, rng.range(5.0f, 7.5f));
                else
                    parts::palmTree(b, rng, rng.range(5.5f, 7.5f));
            });
        }
        // Kept at 16 or more from the centre line, behind the near row's 13, with a margin of 6 at
        // the ends for its taller trees.
        for (float z = rng.range(6.0f, 9.0f); z < kTileLength - 6.0f; z += rng.range(7.0f, 11.0f)) {
            const float ax = rng.range(16.0f, 30.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360), [&] {
                if (rng.chance(0.5f))
                    parts::coniferTree(b, rng, rng.range(9.0f, 14.0f));
                else
                    parts::jungleTree(b, rng, rng.range(10.0f, 15.0f));
            });
        }
        for (int i = 0; i < 4; ++i) {
            const float ax = rng.range(6.5f, 15.0f), z = rng.range(3.0f, kTileLength - 3.0f);
            placeAt(b, {side * ax, ground(ax, z), z}, rng.range(0, 360), [&] {
                // The first pass places the one log of this side; the other three place rocks.
                if (i == 0)
                    parts::log(b, rng.range(2.0f, 3.5f));
                else
                    parts::rock(b, rng, rng.range(0.5f, 1.2f), pal::mossRock);
            });
        }
    }
    return singlePart("tile_jungle_" + std::to_string(variant), withoutBuriedUndersides(b.take()));
}

}  // namespace

// The variant is wrapped first, so a caller may pass a running tile count or a negative number.
// The return after the switch covers a value outside the enumerators and falls back to houses.
Model buildTile(Environment env, int variant, TileDetail detail) {
    variant = wrapVariant(variant);
    switch (env) {
        case Environment::Houses:
            return housesTile(variant, false, detail);
        case Environment::Desert:
            return desertTile(variant, detail);
        case Environment::Jungle:
            return jungleTile(variant, detail);
    }
    return housesTile(variant, false, detail);
}

// Built as houses variant 0 but with the start seed, the arch and no crossing.
Model buildStartTile(TileDetail detail) {
    return housesTile(0, true, detail);
}

}  // namespace content
