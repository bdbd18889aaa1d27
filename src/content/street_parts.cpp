/*
 * Builds street scenery (road, pavement, ground, houses, plants and small props) by adding simple
 * solids to the caller's MeshBuilder. Road, pavement and terrain are laid along a z range, while
 * the other pieces are modelled around their own origin with y up. The builder's colour is state:
 * it is set before the shapes it tints and stays set after a function returns. Turned parts sit
 * between push() and pop(), so their transforms do not leak into what follows. Random draws come
 * from the caller's Rng as the shapes are built, so adding or removing one changes everything
 * drawn after it.
 */
#include "content/street_parts.h"

#include <algorithm>
#include <cmath>

#include "content/street_tiles.h"

namespace content::parts {
namespace {

constexpr float kPi = 3.14159265359f;
// Shared by road() and pavement(), so the paving starts exactly where the 0.35 wide kerb ends.
constexpr float kKerbOuter = kRoadHalfWidth + 0.35f;

// A value in [-1, 1] that depends only on the point, so shared corners of faces move together.
float hashNoise(const glm::vec3& p, uint32_t seed) {
    // Rounds to thousandths, so copies of a corner that differ only by float error get the same
    // noise and the faces stay joined.
    const auto q = glm::ivec3(glm::round(p * 1000.0f));
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(q.x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(q.y) * 0xC2B2AE35u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(q.z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The low 24 bits, 0 to 16777215, are scaled to about 0 to 2 and shifted to be centred on 0.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
}

// A lumpy icosphere: each corner pushed in or out by a noise of its place, faces re-lit flat.
void lumpySphere(MeshBuilder& b, const glm::vec3& center, const glm::vec3& radii, float lump, int detail,
                 uint32_t seed) {
    // Drops a lump whose largest diameter is under the detail limit: radii up to 0.2 give 0.4,
    // which goes when minFeature is 0.5. Callers draw the seed before the call, so dropping a lump
    // leaves their random sequence unchanged.
    const float minFeature = b.detail().minFeature;
    if (minFeature > 0.0f && 2.0f * std::max({radii.x, radii.y, radii.z}) < minFeature) return;
    // Built in a separate builder so the corners can be moved around the origin before append()
    // adds the result. Detail and colour must be copied over because a new builder does not know
    // them.
    MeshBuilder tmp;
    tmp.detail(b.detail());
    tmp.color(b.currentColor());
    tmp.sphere({0, 0, 0}, {1, 1, 1}, detail);
    kv::MeshData m = tmp.take();
    // Applied to the unit sphere before the radii, so lump is a fraction of the size: 0.12 moves a
    // corner by up to about 12 percent.
    for (kv::Vertex& v : m.vertices) v.position *= 1.0f + lump * hashNoise(v.position, seed);
    for (kv::Vertex& v : m.vertices) v.position = center + v.position * radii;
    // Normals are worked out after the corners have moved. Flat shading relies on triangles having
    // corners of their own; a shared one would keep the normal of the last face.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        kv::Vertex& a = m.vertices[m.indices[i]];
        kv::Vertex& c = m.vertices[m.indices[i + 1]];
        kv::Vertex& d = m.vertices[m.indices[i + 2]];
        const glm::vec3 n = glm::normalize(glm::cross(c.position - a.position, d.position - a.position));
        a.normal = c.normal = d.normal = n;
    }
    b.append(m);
}

}  // namespace

void road(MeshBuilder& b, const RoadStyle& s, float z0, float z1) {
    const float len = z1 - z0;
    // Slab in resurfaced stretches of slightly different shade.
    const int stretches = std::max(1, static_cast<int>(std::round(len / 24.0f)));
    // A length of 50 gives two stretches of 25, and anything short still gets one. Both ends use
    // the same formula, so neighbouring stretches meet without a gap.
    for (int i = 0; i < stretches; ++i) {
        const float a = z0 + len * i / stretches, c = z0 + len * (i + 1) / stretches;
        b.color(shade(s.asphalt, i % 2 ? 0.97f : 1.02f));
        b.boxMinMax({-kRoadHalfWidth, -0.3f, a}, {kRoadHalfWidth, 0.0f, c});
    }
    const float crossingZ = z0 + len * 0.5f;
    // Tells whether a dash would come within 3 units of the crossing's middle. The stripes reach 2
    // units, which leaves at least 1 unit clear on each side.
    auto inCrossing = [&](float za, float zb) {
        return s.crossing && zb > crossingZ - 3.0f && za < crossingZ + 3.0f;
    };
    // Marks stop a hair short of the tile's ends so their ends never lie in the slab's end faces.
    b.color(s.edgeLine);
    // Marks start 0.01 below the surface, so their undersides never share a plane with the road's
    // top and flicker. The other road marks do the same.
    for (float x : {-3.95f, 3.95f})
        b.boxMinMax({x - 0.07f, -0.01f, z0 + 0.02f}, {x + 0.07f, 0.025f, z1 - 0.02f});
    b.color(s.laneDash);
    // Dashes are 3 long and repeat every 6, starting 1.5 in. On a tile of 12 they cover 1.5 to 4.5
    // and 7.5 to 10.5, so the gap of 3 carries on across the join with the next tile.
    for (float x : {-kLaneSpacing * 0.5f, kLaneSpacing * 0.5f})
        for (float z = z0 + 1.5f; z + 3.0f <= z1 + 1e-3f; z += 6.0f)
            if (!inCrossing(z, z + 3.0f)) b.boxMinMax({x - 0.07f, -0.01f, z}, {x + 0.07f, 0.025f, z + 3.0f});
    if (s.crossing) {
        b.color(pal::laneWhite);
        // Seven stripes from -3.3 to 3.3. The bound of 3.31 keeps the last one despite rounding in
        // the repeated additions.
        for (float x = -3.3f; x <= 3.31f; x += 1.1f)
            b.boxMinMax({x - 0.3f, -0.01f, crossingZ - 2.0f}, {x + 0.3f, 0.022f, crossingZ + 2.0f});
    }
    // Kerbs of alternating blocks, two units long, with a slight bevel so their edge catches the light.
    for (int side : {-1, 1}) {
        int k = 0;
        // The last block is cut at z1, and the small tolerance prevents a sliver when rounding
        // leaves z just short of the end. k restarts on each side, so the colours face each other
        // across the road.
        for (float z = z0; z < z1 - 1e-3f; z += 2.0f, ++k) {
            b.color(k % 2 ? s.kerbA : s.kerbB);
            // On side -1 the outer edge has the smaller x, hence the min and max when the box is
            // built.
            const float xi = side * kRoadHalfWidth, xo = side * kKerbOuter;
            b.boxMinMax({std::min(xi, xo), -0.3f, z},
                        {std::max(xi, xo), s.kerbHeight, std::min(z + 2.0f, z1)}, 0.03f);
        }
    }
}

void pavement(MeshBuilder& b, int side, float xOuter, float y, float z0, float z1, const glm::vec4& a,
              const glm::vec4& c) {
    int k = 0;
    // Slabs are 4 long with the last one shortened: a run of 10 gives 4, 4 and 2. The inner edge
    // is fixed at the kerb, so xOuter is a distance from the road's middle and not a width.
    for (float z = z0; z < z1 - 1e-3f; z += 4.0f, ++k) {
        b.color(k % 2 ? a : c);
        const float xi = side * kKerbOuter, xo = side * xOuter;
        b.boxMinMax({std::min(xi, xo), -0.3f, z}, {std::max(xi, xo), y, std::min(z + 4.0f, z1)});
    }
}

void terrain(MeshBuilder& b, int side, float x0, float x1, float z0, float z1, float cellX, float cellZ,
             const HeightFn& height, const ColourFn& colour) {
    // Rounding up makes cellX and cellZ upper limits: a span of 10 with cells of 4 becomes three
    // cells of 3.33. The grid therefore ends exactly at x1 and z1.
    const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cellX)));
    const int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / cellZ)));
    // height() receives the distance from the middle without its side, so the same function gives
    // mirrored ground left and right. Neighbouring cells compute shared corners from the same
    // indices and so meet exactly.
    auto pt = [&](int i, int j) {
        const float ax = x0 + (x1 - x0) * i / nx, z = z0 + (z1 - z0) * j / nz;
        return glm::vec3(side * ax, height(ax, z), z);
    };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const glm::vec3 p00 = pt(i, j), p10 = pt(i + 1, j), p01 = pt(i, j + 1), p11 = pt(i + 1, j + 1);
            for (int t = 0; t < 2; ++t) {
                // Both triangles share the diagonal from p00 to p11.
                const glm::vec3 a = p00, c = t == 0 ? p10 : p11, d = t == 0 ? p11 : p01;
                glm::vec3 n = glm::cross(c - a, d - a);
                // Mirroring by side reverses the winding, so the normal is turned upwards before
                // the slope is taken.
                if (n.y < 0) n = -n;
                // 0 is level ground and 1 a vertical face; 45 degrees gives about 0.29.
                const float slope = 1.0f - glm::normalize(n).y;
                const glm::vec3 mid = (a + c + d) / 3.0f;
                // One colour per triangle, taken at its centre. The arguments are distance from
                // the middle, z, height and slope, in that order.
                b.color(colour(std::abs(mid.x), mid.z, mid.y, slope));
                b.triangleFacing(a, c, d, {0, 1, 0});
            }
        }
}

void house(MeshBuilder& b, Rng& rng, const HousePlan& s) {
    // The origin is the middle of the front wall at ground level. The body runs back to -D, and
    // positive z points out of the front, where ledges, balcony and awning stick out.
    const float W = s.width, D = s.depth;
    const float groundH = 3.3f, floorH = 2.9f;
    // Three floors give 3.3 + 2 * 2.9 = 9.1. Zero floors count as one.
    const float H = groundH + floorH * std::max(0, s.floors - 1);
    const glm::vec4 body = s.colour;
    const glm::vec4 trim = rng.vary(pal::roofTrim, 0.03f);
    b.color(body);
    b.boxMinMax({-W / 2, 0, -D}, {W / 2, H, 0}, 0.06f);
    // Plinth along the bottom of the front.
    b.color(shade(body, 0.72f));
    b.boxMinMax({-W / 2 - 0.04f, 0, -0.27f}, {W / 2 + 0.04f, 0.45f, 0.08f}, 0.02f);
    // Ledges between floors and the parapet around the roof.
    b.color(trim);
    // One ledge at the foot of each upper floor, at 3.3 and 6.2 for three floors; a single-storey
    // house has none.
    for (int f = 1; f < s.floors; ++f) {
        const float y = groundH + floorH * (f - 1);
        b.boxMinMax({-W / 2 - 0.12f, y - 0.09f, -0.25f}, {W / 2 + 0.12f, y + 0.09f, 0.16f}, 0.02f);
    }
    const float pw = 0.22f;
    // Front and back walls span the full width and the side walls fit between them. The sides are
    // 0.05 lower, which keeps the tops at the corners out of one plane.
    b.boxMinMax({-W / 2 - 0.1f, H, -0.12f - pw}, {W / 2 + 0.1f, H + 0.55f, 0.12f}, 0.03f);
    b.boxMinMax({-W / 2 - 0.1f, H, -D - 0.1f}, {W / 2 + 0.1f, H + 0.55f, -D + pw - 0.1f}, 0.03f);
    b.boxMinMax({-W / 2 - 0.1f, H, -D + pw - 0.1f}, {-W / 2 - 0.1f + pw, H + 0.5f, -0.12f - pw}, 0.02f);
    b.boxMinMax({W / 2 + 0.1f - pw, H, -D + pw - 0.1f}, {W / 2 + 0.1f, H + 0.5f, -0.12f - pw}, 0.02f);
    b.color(rgb(0x9a958c));
    // The roof surface inside the parapet. Its top at H + 0.06 is the level on which the tank and
    // the hut stand.
    b.boxMinMax({-W / 2 - 0.1f + pw, H, -D + pw - 0.1f}, {W / 2 + 0.1f - pw, H + 0.06f, -0.12f - pw});
    // A house has a tank or perhaps a hut, never both. With a tank the chance is not drawn at all.
    if (s.tank) {
        b.color(pal::waterTank);
        const float tx = rng.range(-W / 4, W / 4), tz = -D * rng.range(0.35f, 0.65f);
        // Foot, barrel and lid are stacked, each starting at the height where the one below ends:
        // 0.06, 0.36 and 1.36 above H.
        b.cylinder({tx, H + 0.06f, tz}, 0.2f, 0.3f, 8);
        b.cylinder({tx, H + 0.36f, tz}, 0.6f, 1.0f, 10, 0.6f);
        b.cylinder({tx, H + 1.36f, tz}, 0.6f, 0.12f, 10, 0.25f);
    } else if (rng.chance(0.5f)) {
        // Stair hut on the roof.
        b.color(shade(body, 0.9f));
        const float hx = rng.range(-W / 4, W / 4);
        b.boxMinMax({hx - 1.0f, H + 0.06f, -D * 0.6f - 1.0f}, {hx + 1.0f, H + 2.2f, -D * 0.6f + 1.0f}, 0.05f);
        b.color(trim);
        b.boxMinMax({hx - 1.12f, H + 2.2f, -D * 0.6f - 1.12f}, {hx + 1.12f, H + 2.36f, -D * 0.6f + 1.12f},
                    0.03f);
    }

    // Adds a window centred on cx with its glass starting at y0. It changes the builder's colour,
    // so callers set their own again before the next shape.
    auto window = [&](float cx, float y0, float w, float h, bool shutters) {
        b.color(pal::windowGlass);
        b.boxMinMax({cx - w / 2, y0, -0.05f}, {cx + w / 2, y0 + h, 0.035f});
        b.color(pal::windowFrame);
        const float t = 0.09f;
        // The frame bars end at different depths, 0.095 across, 0.09 at the sides and 0.075 in the
        // middle. They overlap slightly at the joints, and equal depths would make those faces
        // flicker.
        b.boxMinMax({cx - w / 2 - t, y0 - t, -0.04f}, {cx + w / 2 + t, y0, 0.095f});
        b.boxMinMax({cx - w / 2 - t, y0 + h, -0.04f}, {cx + w / 2 + t, y0 + h + t, 0.095f});
        b.boxMinMax({cx - w / 2 - t, y0 - 0.005f, -0.04f}, {cx - w / 2, y0 + h + 0.005f, 0.09f});
        b.boxMinMax({cx + w / 2, y0 - 0.005f, -0.04f}, {cx + w / 2 + t, y0 + h + 0.005f, 0.09f});
        b.boxMinMax({cx - 0.03f, y0 - 0.01f, -0.04f}, {cx + 0.03f, y0 + h + 0.01f, 0.075f});
        b.boxMinMax({cx - w / 2 - 0.18f, y0 - t - 0.08f, -0.04f},
                    {cx + w / 2 + 0.18f, y0 - t + 0.005f, 0.21f});
        if (shutters) {
            b.color(shade(body, 0.62f));
            b.boxMinMax({cx - w / 2 - t - 0.48f, y0, -0.03f}, {cx - w / 2 - t - 0.04f, y0 + h, 0.055f});
            b.boxMinMax({cx + w / 2 + t + 0.04f, y0, -0.03f}, {cx + w / 2 + t + 0.48f, y0 + h, 0.055f});
        }
    };
    // Drawn once, so all windows of a house agree, including those beside the door.
    const bool shutters = rng.chance(0.5f);
    for (int f = 1; f < s.floors; ++f) {
        const float y0 = groundH + floorH * (f - 1) + 0.75f;
        // A width of 8 gives two windows, centred at -2 and 2. A narrow house still gets one.
        const int n = std::max(1, static_cast<int>((W - 0.6f) / 2.6f));
        for (int i = 0; i < n; ++i) window(-W / 2 + W * (i + 0.5f) / n, y0, 1.05f, 1.35f, shutters);
        // Only the first upper floor has a balcony, so the flag has no effect on a single-storey
        // house.
        if (s.balcony && f == 1) {
            const float bw = std::min(W - 1.0f, 4.2f);
            b.color(trim);
            b.boxMinMax({-bw / 2, y0 - 0.95f, 0.0f}, {bw / 2, y0 - 0.8f, 0.95f}, 0.02f);
            b.color(pal::metalDark);
            for (float x = -bw / 2 + 0.05f; x <= bw / 2 - 0.04f; x += 0.3f)
                b.boxMinMax({x - 0.025f, y0 - 0.8f, 0.85f}, {x + 0.025f, y0 + 0.05f, 0.9f});
            b.boxMinMax({-bw / 2, y0 + 0.05f, 0.83f}, {bw / 2, y0 + 0.12f, 0.92f});
            // Side bars stop at y0 + 0.1, inside the height of the handrail, so they join it
            // without poking through.
            for (float side : {-1.0f, 1.0f})
                for (float z = 0.12f; z < 0.8f; z += 0.3f)
                    b.boxMinMax({side * (bw / 2) - 0.025f, y0 - 0.8f, z - 0.025f},
                                {side * (bw / 2) + 0.025f, y0 + 0.1f, z + 0.025f});
        }
    }
    if (s.shop) {
        // Shop front: dark opening with goods, striped awning and a sign board.
        const float sw = W - 1.6f;
        b.color(rgb(0x3b3430));
        b.boxMinMax({-sw / 2, 0.45f, -0.04f}, {sw / 2, 2.6f, 0.05f});
        // Goods stacked on a low wooden counter in front of the opening.
        b.color(pal::woodPlank);
        b.boxMinMax({-sw / 2 + 0.1f, 0.0f, 0.0f}, {sw / 2 - 0.1f, 0.55f, 0.62f}, 0.03f);
        // Five piles spread evenly between points 0.5 in from the ends of the opening. Each starts
        // at 0.55, the top of the counter, and has its own colour and height.
        for (int i = 0; i < 5; ++i) {
            b.color(pal::houseColors[rng.below(8)]);
            const float x = -sw / 2 + 0.5f + (sw - 1.0f) * i / 4.0f;
            b.boxMinMax({x - 0.28f, 0.55f, 0.08f}, {x + 0.28f, 0.55f + rng.range(0.3f, 0.7f), 0.52f}, 0.03f);
        }
        const glm::vec4 stripeA = rng.chance(0.5f) ? pal::awningRed : rgb(0x2f8f6f),
                        stripeB = pal::awningWhite;
        // A house 8 wide has sw = 6.4 and gets 11 stripes of about 0.62, which cover the opening
        // and 0.2 beyond each end.
        const int stripes = std::max(4, static_cast<int>(sw / 0.55f));
        for (int i = 0; i < stripes; ++i) {
            b.color(i % 2 ? stripeA : stripeB);
            const float x0 = -sw / 2 - 0.2f + (sw + 0.4f) * i / stripes,
                        x1 = -sw / 2 - 0.2f + (sw + 0.4f) * (i + 1) / stripes;
            // Each stripe is modelled flat and turned about the point where it meets the wall,
            // 2.95 up. The tilt of 28 degrees lowers the outer edge by 1.5 * sin(28), about 0.7.
            b.push();
            b.translate({0, 2.95f, 0.02f});
            b.rotate(28.0f, {1, 0, 0});
            b.boxMinMax({x0, -0.04f, 0.0f}, {x1, 0.04f, 1.5f});
            b.pop();
        }
        const glm::vec4 sign = pal::houseColors[rng.below(8)];
        b.color(shade(sign, 0.8f));
        b.boxMinMax({-sw / 2 + 0.3f, 3.0f, -0.02f}, {sw / 2 - 0.3f, 3.7f, 0.14f}, 0.03f);
        b.color(pal::white);
        // Plain blocks of uneven height suggest lettering. For sw = 6.4 there are nine, 0.6 apart,
        // with the first and last 0.8 in from the ends.
        const int letters = std::max(3, static_cast<int>(sw / 0.7f));
        for (int i = 0; i < letters; ++i) {
            const float x = -sw / 2 + 0.8f + (sw - 1.6f) * i / std::max(1, letters - 1);
            b.boxMinMax({x - 0.16f, 3.16f, 0.13f}, {x + 0.16f, 3.16f + rng.range(0.3f, 0.42f), 0.18f});
        }
    } else {
        b.color(pal::doorWood);
        const float dx = rng.range(-W / 4, W / 4);
        b.boxMinMax({dx - 0.6f, 0.45f, -0.04f}, {dx + 0.6f, 2.55f, 0.07f}, 0.02f);
        b.color(pal::gold);
        b.sphere({dx + 0.4f, 1.5f, 0.1f}, glm::vec3(0.05f), 0);
        b.color(pal::pavementDark);
        b.boxMinMax({dx - 0.85f, 0.0f, 0.0f}, {dx + 0.85f, 0.3f, 0.55f}, 0.02f);
        for (float sx : {-1.0f, 1.0f}) {
            const float cx = dx + sx * 2.3f;
            // A window is kept only where it fits beside the door. With W = 8 and dx = 1.5, the
            // right one would need 3.8 + 0.7 = 4.5 of the available 4 and is left out; the left
            // one, at -0.8, stays.
            if (std::abs(cx) + 0.7f < W / 2) window(cx, 1.0f, 1.05f, 1.2f, shutters);
        }
    }
}

void streetLamp(MeshBuilder& b) {
    b.color(pal::metalDark);
    b.cylinder({0, 0, 0}, 0.2f, 0.55f, 8, 0.14f);
    // The post reaches 5.65 while the arm starts at 5.4 inside it, which hides the joint. The arm
    // reaches along positive x, so the lamp has to be turned to point at the road.
    b.cylinder({0, 0.55f, 0}, 0.08f, 5.1f, 8, 0.06f);
    // The head hangs over the kerb, clear of the lanes a flying runner passes through.
    b.tube({{0, 5.4f, 0}, {0.2f, 5.75f, 0}, {0.6f, 5.9f, 0}, {1.0f, 5.9f, 0}}, 0.05f, 6);
    b.boxMinMax({0.72f, 5.72f, -0.22f}, {1.5f, 5.98f, 0.22f}, 0.04f);
    b.color(pal::lampGlow);
    // The glowing panel rises 0.01 into the head, so no gap shows between them.
    b.boxMinMax({0.79f, 5.65f, -0.17f}, {1.43f, 5.73f, 0.17f});
}

void bench(MeshBuilder& b) {
    b.color(pal::woodPlank);
    // Seat slats are 0.13 deep and set every 0.17, leaving gaps of 0.04. The seat faces positive
    // z.
    for (int i = 0; i < 3; ++i)
        b.boxMinMax({-0.9f, 0.45f, -0.25f + 0.17f * i}, {0.9f, 0.5f, -0.12f + 0.17f * i}, 0.01f);
    for (int i = 0; i < 2; ++i) {
        b.push();
        // Moved first and tilted second, so each back slat leans 12 degrees about its own lower
        // edge.
        b.translate({0, 0.6f + 0.18f * i, -0.3f});
        b.rotate(-12.0f, {1, 0, 0});
        b.boxMinMax({-0.9f, 0, -0.03f}, {0.9f, 0.12f, 0.03f}, 0.01f);
        b.pop();
    }
    b.color(pal::metalDark);
    for (float x : {-0.75f, 0.75f}) {
        b.boxMinMax({x - 0.04f, 0, -0.22f}, {x + 0.04f, 0.45f, -0.15f});
        b.boxMinMax({x - 0.04f, 0, 0.13f}, {x + 0.04f, 0.45f, 0.2f});
        b.boxMinMax({x - 0.035f, 0.45f, -0.36f}, {x + 0.035f, 1.0f, -0.3f});
    }
}

void bin(MeshBuilder& b) {
    b.color(rgb(0x3e8e5e));
    // The body widens from 0.28 to 0.32 and the lid starts at 0.34, so the rim overhangs.
    b.cylinder({0, 0, 0}, 0.28f, 0.85f, 10, 0.32f);
    b.color(shade(rgb(0x3e8e5e), 0.7f));
    b.cylinder({0, 0.85f, 0}, 0.34f, 0.08f, 10, 0.3f);
}

void roundTree(MeshBuilder& b, Rng& rng, float h) {
    b.color(rng.vary(pal::bark));
    // Trunk thickness grows with height above a fixed minimum: a tree of height 4 has a radius of
    // 0.22 at the foot and 0.14 at the top.
    b.cylinder({0, 0, 0}, 0.16f * h / 4.0f + 0.06f, h * 0.5f, 7, 0.1f * h / 4.0f + 0.04f);
    const glm::vec4 leaf = pal::leafColors[rng.below(5)];
    const float r = h * 0.28f;
    // Three overlapping clumps rise by 0.35 r each. For h = 4 the centres lie at about 2.5, 2.9
    // and 3.3, while the random angle keeps the crown uneven.
    for (int i = 0; i < 3; ++i) {
        b.color(rng.vary(leaf, 0.1f));
        const float a = rng.range(0, 2 * kPi);
        const glm::vec3 c(std::cos(a) * r * 0.35f, h * 0.62f + i * r * 0.35f, std::sin(a) * r * 0.35f);
        lumpySphere(b, c, glm::vec3(r * rng.range(0.8f, 1.05f)), 0.12f, 1, static_cast<uint32_t>(rng.next()));
    }
}

void coniferTree(MeshBuilder& b, Rng& rng, float h) {
    b.color(rng.vary(pal::bark));
    b.cylinder({0, 0, 0}, 0.14f * h / 5.0f + 0.05f, h * 0.3f, 6, 0.1f * h / 5.0f + 0.03f);
    const glm::vec4 leaf = rng.vary(pal::leafColors[2], 0.1f);
    for (int i = 0; i < 3; ++i) {
        b.color(shade(leaf, 1.0f + 0.08f * i));
        // For h = 5 the tiers start at 1.1, 2.2 and 3.3 with radii 1.5, 1.15 and 0.8. Each is 2.1
        // tall, so the next starts about halfway up it; the tip reaches 5.4, slightly above h.
        const float base = h * (0.22f + 0.22f * i), r = h * (0.3f - 0.07f * i);
        b.cone({0, base, 0}, r, h * 0.42f, 8);
    }
}

void palmTree(MeshBuilder& b, Rng& rng, float h) {
    b.color(rng.vary(pal::palmTrunk));
    const float lean = rng.range(0.4f, 1.2f), dir = rng.range(0, 2 * kPi);
    std::vector<glm::vec3> path;
    for (int i = 0; i <= 6; ++i) {
        const float t = i / 6.0f;
        // The sideways shift grows with the square of the height: the trunk leaves the ground
        // upright and has only a quarter of its lean at half height.
        path.push_back({std::cos(dir) * lean * t * t, h * t, std::sin(dir) * lean * t * t});
    }
    b.tube(path, 0.17f, 7);
    b.color(shade(pal::palmTrunk, 0.8f));
    // Bark rings sit on the inner path points only, lowered by half their thickness to be centred
    // on them.
    for (int i = 1; i < 6; ++i) b.cylinder(path[i] - glm::vec3(0, 0.06f, 0), 0.2f, 0.12f, 7);
    // The crown is placed at the end of the path and so follows the lean.
    const glm::vec3 top = path.back();
    b.color(rgb(0x7a5a30));
    b.sphere(top, glm::vec3(0.3f), 0);
    const int fronds = 7;
    for (int f = 0; f < fronds; ++f) {
        b.color(rng.vary(pal::palmLeaf, 0.1f));
        // Fronds are about 51 degrees apart and jitter by at most 10, so neighbours keep their
        // order.
        const float yaw = 360.0f * f / fronds + rng.range(-10, 10);
        b.push();
        b.translate(top);
        b.rotate(yaw, {0, 1, 0});
        float pitch = -15.0f;
        // Turns and moves pile up within one push(), so each segment continues from the end of the
        // last. The droop is 15, 37 and then 59 degrees, and a step of 1.05 for a length of 1.1
        // closes the joints.
        for (int seg = 0; seg < 3; ++seg) {
            b.rotate(pitch, {0, 0, 1});
            const float w = 0.55f - 0.13f * seg;
            b.boxMinMax({0, -0.03f, -w / 2}, {1.1f, 0.03f, w / 2});
            b.translate({1.05f, 0, 0});
            pitch = -22.0f;
        }
        b.pop();
    }
}

void jungleTree(MeshBuilder& b, Rng& rng, float h) {
    b.color(rng.vary(pal::bark));
    // The flared foot narrows to 0.25, the radius at which the main trunk starts.
    b.cylinder({0, 0, 0}, 0.45f, h * 0.18f, 7, 0.25f);
    b.cylinder({0, h * 0.18f, 0}, 0.25f, h * 0.6f, 7, 0.18f);
    for (int i = 0; i < 3; ++i) {
        // Branches are a third of a turn apart, and a jitter of 0.3 radians, about 17 degrees,
        // cannot make them cross.
        const float a = 2 * kPi * i / 3 + rng.range(-0.3f, 0.3f);
        b.tube({{0, h * 0.5f, 0},
                {std::cos(a) * 1.2f, h * 0.68f, std::sin(a) * 1.2f},
                {std::cos(a) * 1.8f, h * 0.75f, std::sin(a) * 1.8f}},
               0.1f, 5);
    }
    const float r = h * 0.22f;
    for (int i = 0; i < 4; ++i) {
        b.color(rng.vary(pal::leafColors[rng.below(5)], 0.1f));
        const float a = 2 * kPi * i / 4 + rng.range(-0.4f, 0.4f);
        // The first clump fills the centre and the other three stand around it, 0.7 r out.
        const float d = i == 0 ? 0.0f : r * 0.7f;
        lumpySphere(b, {std::cos(a) * d, h * 0.78f + rng.range(-0.3f, 0.5f), std::sin(a) * d},
                    {r * rng.range(0.8f, 1.1f), r * 0.55f, r * rng.range(0.8f, 1.1f)}, 0.15f, 1,
                    static_cast<uint32_t>(rng.next()));
    }
    // Hanging vines.
    b.color(pal::leafColors[2]);
    for (int i = 0; i < 3; ++i) {
        const float a = rng.range(0, 2 * kPi), d = r * rng.range(0.6f, 1.0f), len = rng.range(1.5f, 3.5f);
        // Vines start at 0.72 h, slightly below the crown's middle height of 0.78 h, so the leaves
        // cover most of their upper ends.
        const glm::vec3 top(std::cos(a) * d, h * 0.72f, std::sin(a) * d);
        b.tube({top, top + glm::vec3(0.1f, -len * 0.5f, 0.05f), top + glm::vec3(0.0f, -len, 0.1f)}, 0.04f, 4);
    }
}

void bush(MeshBuilder& b, Rng& rng, float size) {
    // One leaf colour is chosen for the whole bush and varied slightly per lump, so it reads as
    // one plant.
    const glm::vec4 leaf = pal::leafColors[rng.below(5)];
    for (int i = 0; i < 3; ++i) {
        b.color(rng.vary(leaf, 0.12f));
        const float a = rng.range(0, 2 * kPi);
        // With its centre at 0.4 of the size and a radius of 0.45, each lump sinks a little into
        // the ground and leaves no gap beneath.
        lumpySphere(b, {std::cos(a) * size * 0.35f, size * 0.4f, std::sin(a) * size * 0.35f},
                    {size * 0.55f, size * 0.45f, size * 0.55f}, 0.15f, 1, static_cast<uint32_t>(rng.next()));
    }
}

void fern(MeshBuilder& b, Rng& rng, float size) {
    // An odd number of leaves: none grows exactly opposite another, where their flat sides would meet.
    const int leaves = 5 + 2 * rng.below(2);
    for (int i = 0; i < leaves; ++i) {
        b.color(rng.vary(pal::leafColors[1], 0.12f));
        b.push();
        b.rotate(360.0f * i / leaves + rng.range(-12, 12), {0, 1, 0});
        // The inner half of a leaf rises 35 to 55 degrees. The outer half turns back by 35, which
        // leaves it 0 to 20 degrees above level.
        b.rotate(rng.range(35, 55), {0, 0, 1});
        b.boxMinMax({0, -0.02f, -0.12f * size}, {size, 0.02f, 0.12f * size});
        b.translate({size, 0, 0});
        b.rotate(-35.0f, {0, 0, 1});
        // Starts 0.02 before the bend so the two halves overlap at the joint.
        b.boxMinMax({-0.02f, -0.02f, -0.08f * size}, {size * 0.6f, 0.02f, 0.08f * size});
        b.pop();
    }
}

void rock(MeshBuilder& b, Rng& rng, float size, const glm::vec4& colour) {
    b.color(rng.vary(colour, 0.08f));
    // Centred at 0.3 of the size with a height radius of 0.65, so about a third of the size is
    // buried and the rock looks settled.
    lumpySphere(b, {0, size * 0.3f, 0},
                {size * rng.range(0.8f, 1.2f), size * 0.65f, size * rng.range(0.8f, 1.2f)}, 0.22f, 1,
                static_cast<uint32_t>(rng.next()));
}

void cactus(MeshBuilder& b, Rng& rng, float h) {
    const glm::vec4 c = rng.vary(pal::cactus, 0.06f);
    const float r = 0.1f * h / 2.0f + 0.12f;
    b.color(c);
    // The body stops r short of h and the ball on top makes up the rest, so the plant is close to
    // h tall before its flower.
    b.cylinder({0, 0, 0}, r, h - r, 8, r * 0.95f);
    b.sphere({0, h - r, 0}, glm::vec3(r * 0.95f), 1);
    const int arms = 1 + rng.below(2);
    for (int i = 0; i < arms; ++i) {
        // The first arm goes right and a second goes left, so they cannot run into each other.
        const float s = i == 0 ? 1.0f : -1.0f, y = h * rng.range(0.35f, 0.55f), reach = r * 2.6f;
        // top is at least 0.2 h above y. For h = 2 that is 0.4 against a bend of 0.15, so the arm
        // always has an upright stretch there.
        const float ar = r * 0.7f, top = y + h * rng.range(0.2f, 0.35f);
        b.color(shade(c, 0.95f));
        b.tube({{0, y, 0}, {s * reach * 0.8f, y, 0}, {s * reach, y + ar, 0}, {s * reach, top, 0}}, ar, 7,
               false);
        // A ball of the arm's own radius rounds off its end.
        b.sphere({s * reach, top, 0}, glm::vec3(ar), 1);
    }
    b.color(pal::flowerColors[rng.below(4)]);
    b.sphere({0, h + r * 0.1f, 0}, glm::vec3(r * 0.4f), 0);
}

void adobeHut(MeshBuilder& b, Rng& rng) {
    const glm::vec4 wall = rng.vary(pal::adobe, 0.05f);
    // Like the house, the hut has its front at z = 0 and runs back to -d, with the door facing
    // positive z.
    const float w = rng.range(4.0f, 5.5f), d = rng.range(3.5f, 4.5f), h = rng.range(2.6f, 3.2f);
    b.color(wall);
    b.boxMinMax({-w / 2, 0, -d}, {w / 2, h, 0}, 0.25f);
    b.color(shade(wall, 0.92f));
    // The roof band covers the top edge of the walls and stands out 0.05 all round.
    b.boxMinMax({-w / 2 - 0.05f, h - 0.2f, -d - 0.05f}, {w / 2 + 0.05f, h + 0.25f, 0.05f}, 0.12f);
    b.color(pal::palmTrunk);
    for (int i = 0; i < 4; ++i) {
        const float x = -w / 2 + w * (i + 0.5f) / 4;
        b.push();
        b.translate({x, h - 0.35f, 0.35f});
        b.rotate(90.0f, {1, 0, 0});
        b.cylinder({0, 0, 0}, 0.09f, 0.6f, 6);
        b.pop();
    }
    b.color(rgb(0x5b3a24));
    b.boxMinMax({-0.5f, 0, -0.05f}, {0.5f, 1.9f, 0.06f}, 0.03f);
    b.color(rgb(0x2f2a2a));
    b.boxMinMax({w / 4 - 0.35f, 1.2f, -0.05f}, {w / 4 + 0.35f, 1.8f, 0.04f});
    b.color(pal::flowerColors[rng.below(4)]);
    b.boxMinMax({-0.62f, 1.9f, -0.05f}, {0.62f, 2.05f, 0.09f});
}

void mesa(MeshBuilder& b, Rng& rng, float width, float height) {
    const int layers = 3;
    float w = width, y = 0.0f;
    for (int i = 0; i < layers; ++i) {
        const float lh = height / layers * rng.range(0.85f, 1.15f);
        b.color(rng.vary(i % 2 ? pal::rockRed : shade(pal::rockRed, 1.12f), 0.05f));
        // Each layer spans 1.24 lh from bottom to top, but the next starts only 0.82 lh higher, so
        // they overlap and no gap opens between them. The lowest also sinks into the ground.
        lumpySphere(b, {0, y + lh * 0.5f, 0}, {w * 0.5f, lh * 0.62f, w * 0.38f}, 0.08f, 1,
                    static_cast<uint32_t>(rng.next()));
        y += lh * 0.82f;
        // Widths shrink to 1, 0.82 and 0.67 of the first. The height given is a guide: 9 comes out
        // near 8.3 before the random variation.
        w *= 0.82f;
    }
}

void fencePost(MeshBuilder& b, float height) {
    b.color(pal::woodPlank);
    b.boxMinMax({-0.07f, 0, -0.07f}, {0.07f, height, 0.07f}, 0.02f);
    b.color(shade(pal::woodPlank, 0.8f));
    // Four sides make the cone a small pyramid; the post ends 0.12 above height.
    b.cone({0, height, 0}, 0.1f, 0.12f, 4);
}

void log(MeshBuilder& b, float length) {
    b.color(pal::bark);
    b.push();
    // Lays the upright cylinder along x, centred on the origin. Its axis is at y = 0, so a log
    // resting on the ground has to be raised by its radius, about 0.32.
    b.rotate(90.0f, {0, 0, 1});
    b.cylinder({0, -length / 2, 0}, 0.32f, length, 8, 0.3f);
    b.color(rgb(0xc79a63));
    // The pale discs are a little smaller than the log's ends, which leaves a ring of bark around
    // the cut wood.
    b.cylinder({0, -length / 2 - 0.02f, 0}, 0.28f, 0.02f, 8, 0.28f, false, true, false);
    b.cylinder({0, length / 2, 0}, 0.27f, 0.02f, 8, 0.27f, false, false, true);
    b.pop();
}

void flowerPatch(MeshBuilder& b, Rng& rng, float radius) {
    const int n = 6 + rng.below(5);
    for (int i = 0; i < n; ++i) {
        // The square root spreads the flowers evenly over the area. With a plain random distance,
        // half of them would crowd into the inner quarter.
        const float a = rng.range(0, 2 * kPi), d = radius * std::sqrt(rng.unit());
        const glm::vec3 p(std::cos(a) * d, 0, std::sin(a) * d);
        const float h = rng.range(0.25f, 0.5f);
        // Each flower turned its own way, so two that touch never share a face plane.
        b.push();
        b.translate(p);
        b.rotate(rng.range(0.0f, 360.0f), {0, 1, 0});
        b.rotate(rng.range(-20.0f, 20.0f), {1, 0, 0});
        b.color(pal::leafColors[3]);
        // Stem and blossom are built under the same tilt, so the blossom stays on the tip of the
        // stem.
        b.cylinder({0, 0, 0}, 0.025f, h, 4);
        b.color(pal::flowerColors[rng.below(4)]);
        b.sphere({0, h, 0}, glm::vec3(rng.range(0.08f, 0.1f)), 0);
        b.pop();
    }
}

}  // namespace content::parts
