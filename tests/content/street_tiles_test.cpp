// The street tiles: lanes kept clear, seams that meet, faces short enough to bend, environments
// apart, at every level of detail; the coarser levels leave parts out without moving the ground.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/street_tiles.h"
#include "content/support/mesh_checks.h"

namespace {

using content::Environment;
using content::TileDetail;

struct TileCase {
    const char* name;
    Environment env;
    int variant;  // -1: the start tile
};

const TileCase kTiles[] = {
    {"start", Environment::Houses, -1},  {"houses0", Environment::Houses, 0},
    {"houses1", Environment::Houses, 1}, {"houses2", Environment::Houses, 2},
    {"desert0", Environment::Desert, 0}, {"desert1", Environment::Desert, 1},
    {"desert2", Environment::Desert, 2}, {"jungle0", Environment::Jungle, 0},
    {"jungle1", Environment::Jungle, 1}, {"jungle2", Environment::Jungle, 2},
};

void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name;
}

const kv::MeshData& tileMesh(const TileCase& c, int level = 0) {
    // Built once per tile and level for the whole file (the parameters are copies, so the name is the key).
    static std::map<std::pair<std::string, int>, kv::MeshData> cache;
    kv::MeshData& m = cache[{c.name, level}];
    const auto detail = static_cast<TileDetail>(level);
    if (m.empty())
        m = (c.variant < 0 ? content::buildStartTile(detail) : content::buildTile(c.env, c.variant, detail))
                .merged();
    return m;
}

// Cross-section points of a tile lying in the plane z = at, rounded to a millimetre.
std::set<std::tuple<int, int>> seam(const kv::MeshData& m, float at, float maxAbsX) {
    std::set<std::tuple<int, int>> out;
    for (const kv::Vertex& v : m.vertices)
        if (std::abs(v.position.z - at) < 1e-3f && std::abs(v.position.x) <= maxAbsX)
            out.insert({static_cast<int>(std::lround(v.position.x * 1000)),
                        static_cast<int>(std::lround(v.position.y * 1000))});
    return out;
}

// Height of the highest upward face over the point (x, z), or -1e9 when there is none.
float topAt(const kv::MeshData& m, float x, float z) {
    float top = -1e9f;
    const glm::vec2 p(x, z);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        const glm::vec2 a2(a.x, a.z), b2(b.x, b.z), c2(c.x, c.z);
        const float area = (b2.x - a2.x) * (c2.y - a2.y) - (b2.y - a2.y) * (c2.x - a2.x);
        if (std::abs(area) < 1e-9f) continue;
        const float u = ((b2.x - p.x) * (c2.y - p.y) - (b2.y - p.y) * (c2.x - p.x)) / area;
        const float v = ((c2.x - p.x) * (a2.y - p.y) - (c2.y - p.y) * (a2.x - p.x)) / area;
        const float w = 1.0f - u - v;
        if (u < 0 || v < 0 || w < 0) continue;
        top = std::max(top, u * a.y + v * b.y + w * c.y);
    }
    return top;
}

// Every tile at every level of detail.
class EveryTile : public ::testing::TestWithParam<std::tuple<TileCase, int>> {
  protected:
    const TileCase& tile() const { return std::get<0>(GetParam()); }
    const kv::MeshData& mesh() const { return tileMesh(tile(), std::get<1>(GetParam())); }
};

TEST_P(EveryTile, KeepsTheLanesClearForRunnersVehiclesAndFlight) {
    // Vehicles in the outer lanes reach 3.9 from the middle at road level; a flying runner stays
    // within 3.4 up to the height its jetpack climbs to. Only the start arch may span the road, high up.
    const bool start = tile().variant < 0;
    int intruders = 0;
    for (const kv::Vertex& v : mesh().vertices) {
        const glm::vec3 p = v.position;
        const bool low = std::abs(p.x) < 3.9f && p.y > 0.03f && p.y < 4.0f;
        const bool high = std::abs(p.x) < 3.4f && p.y >= 4.0f && p.y < 12.0f && !(start && p.y > 5.1f);
        if ((low || high) && intruders++ < 3)
            ADD_FAILURE() << "something at (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
}

TEST_P(EveryTile, LiesWithinItsLengthAndKeepsItsRoadFlatAtZero) {
    float minZ = 1e9f, maxZ = -1e9f;
    for (const kv::Vertex& v : mesh().vertices)
        minZ = std::min(minZ, v.position.z), maxZ = std::max(maxZ, v.position.z);
    EXPECT_NEAR(minZ, 0.0f, 1e-3f);
    EXPECT_NEAR(maxZ, content::kTileLength, 1e-3f);
    // Looking straight down on a lane centre, the top surface is the road at 0 or a lane mark
    // just above it, all the way along.
    const kv::MeshData& m = mesh();
    for (float x : {-content::kLaneSpacing, 0.0f, content::kLaneSpacing})
        for (float z = 0.75f; z < content::kTileLength; z += 1.5f) {
            if (tile().variant < 0 && std::abs(z - content::kStartArchZ) < 1.0f) continue;  // under the arch
            const float top = topAt(m, x, z);
            EXPECT_GE(top, -1e-4f) << "lane x " << x << " z " << z;
            EXPECT_LE(top, 0.03f) << "lane x " << x << " z " << z;
        }
}

TEST_P(EveryTile, SplitsItsFacesFinelyEnoughForTheCurvedWorld) {
    const kv::MeshData& m = mesh();
    float longest = 0.0f;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 a = m.vertices[m.indices[t + k]].position,
                            b = m.vertices[m.indices[t + (k + 1) % 3]].position;
            longest = std::max(longest, glm::length(a - b));
        }
    // The world shader moves vertices; a 6 by 6 cell's diagonal is the longest edge it should see.
    EXPECT_LE(longest, 8.6f);
}

TEST_P(EveryTile, IsWellFormedWithoutFlickeringFaces) {
    EXPECT_EQ(content_test::meshProblems(mesh()), "");
    EXPECT_EQ(content_test::coplanarOverlaps(mesh()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Tiles, EveryTile,
                         ::testing::Combine(::testing::ValuesIn(kTiles),
                                            ::testing::Range(0, content::kTileDetailLevels)),
                         [](const ::testing::TestParamInfo<std::tuple<TileCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_level" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(TileSeams, TheRoadMeetsTheRoadOfEveryOtherTile) {
    const auto reference = seam(tileMesh(kTiles[0]), 0.0f, content::kRoadHalfWidth);
    ASSERT_FALSE(reference.empty());
    for (const TileCase& c : kTiles) {
        EXPECT_EQ(seam(tileMesh(c), 0.0f, content::kRoadHalfWidth), reference) << c.name << " start";
        EXPECT_EQ(seam(tileMesh(c), content::kTileLength, content::kRoadHalfWidth), reference)
            << c.name << " end";
    }
}

TEST(TileSeams, GroundAndKerbsMeetBetweenTilesOfOneEnvironmentInAnyOrder) {
    for (int level = 0; level < content::kTileDetailLevels; ++level)
        for (const TileCase& a : kTiles)
            for (const TileCase& b : kTiles) {
                if (a.env != b.env) continue;
                EXPECT_EQ(seam(tileMesh(a, level), content::kTileLength, 60.0f),
                          seam(tileMesh(b, level), 0.0f, 60.0f))
                    << a.name << " followed by " << b.name << " at level " << level;
            }
}

// Side by side on screen, chunks of one street at different levels must meet without a gap: the
// road, pavements and ground are the same at every level (only the kerbs lose their bevels).
TEST(TileLevels, KeepTheGroundAndOnlyLeaveThingsOut) {
    for (const TileCase& c : kTiles) {
        const auto keep = [](const std::set<std::tuple<int, int>>& all, auto wanted) {
            std::set<std::tuple<int, int>> kept;
            for (const auto& p : all)
                if (wanted(std::get<0>(p), std::get<1>(p))) kept.insert(p);
            return kept;
        };
        // The road slab up to the kerbs' inner face (whose corners there lose their bevel), and
        // everything beyond the kerbs.
        const auto slab = [&](const kv::MeshData& m) {
            return keep(seam(m, 0.0f, content::kRoadHalfWidth), [](int, int y) { return y <= 0; });
        };
        const auto outside = [&](const std::set<std::tuple<int, int>>& all) {
            return keep(all,
                        [](int x, int) { return std::abs(x) > 1000 * (content::kRoadHalfWidth + 0.36f); });
        };
        const auto road = slab(tileMesh(c, 0));
        const auto ground = outside(seam(tileMesh(c, 0), 0.0f, 60.0f));
        const auto full = tileMesh(c, 0).computeBounds();
        size_t previous = tileMesh(c, 0).triangleCount();
        for (int level = 1; level < content::kTileDetailLevels; ++level) {
            const kv::MeshData& m = tileMesh(c, level);
            EXPECT_EQ(slab(m), road) << c.name << " level " << level;
            EXPECT_EQ(outside(seam(m, 0.0f, 60.0f)), ground) << c.name << " level " << level;
            EXPECT_LT(m.triangleCount(), previous) << c.name << " level " << level;
            previous = m.triangleCount();
            const kv::Bounds b = m.computeBounds();
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(b.min()[a], full.min()[a] - 1e-4f)
                    << c.name << " level " << level << ": nothing grows";
                EXPECT_LE(b.max()[a], full.max()[a] + 1e-4f)
                    << c.name << " level " << level << ": nothing grows";
            }
        }
    }
}

TEST(Tiles, VariantsAndEnvironmentsLookDifferent) {
    // Mean colour of the ground-facing faces beside the road tells the environments apart.
    auto groundColour = [](const kv::MeshData& m) {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (const kv::Vertex& v : m.vertices)
            if (v.normal.y > 0.7f && std::abs(v.position.x) > 6.0f && std::abs(v.position.x) < 40.0f)
                sum += glm::vec3(v.color), ++n;
        return n ? sum / static_cast<float>(n) : sum;
    };
    const glm::vec3 houses = groundColour(tileMesh(kTiles[1])), desert = groundColour(tileMesh(kTiles[4])),
                    jungle = groundColour(tileMesh(kTiles[7]));
    EXPECT_GT(glm::length(houses - desert), 0.1f);
    EXPECT_GT(glm::length(desert - jungle), 0.1f);
    EXPECT_GT(glm::length(jungle - houses), 0.1f);
    EXPECT_GT(jungle.g, jungle.r);  // green
    EXPECT_GT(desert.r, desert.b);  // sand
    auto same = [](const kv::MeshData& a, const kv::MeshData& b) {
        if (a.vertices.size() != b.vertices.size()) return false;
        for (size_t i = 0; i < a.vertices.size(); ++i)
            if (a.vertices[i].position != b.vertices[i].position) return false;
        return true;
    };
    for (int first : {1, 4, 7})
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                EXPECT_FALSE(same(tileMesh(kTiles[first + i]), tileMesh(kTiles[first + j])))
                    << kTiles[first + i].name << " and " << kTiles[first + j].name;
}

TEST(Tiles, AVariantOutsideTheRangeWraps) {
    EXPECT_EQ(content::buildTile(Environment::Desert, 4).merged().vertices.size(),
              content::buildTile(Environment::Desert, 1).merged().vertices.size());
    EXPECT_EQ(content::buildTile(Environment::Jungle, -1).merged().vertices.size(),
              content::buildTile(Environment::Jungle, 2).merged().vertices.size());
}

}  // namespace
