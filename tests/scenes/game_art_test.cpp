// The run's art: each street tile and piece is one mesh whose sections hold every level of detail
// of every chunk, each face once with its own look on its last corner, and whose distance ranges
// leave no gap and no overlap.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "content/mesh_builder.h"
#include "content/pickup_models.h"
#include "content/street_tiles.h"
#include "platform/core/engine.h"
#include "scenes/game/game_art.h"

namespace {

// An engine that draws (no window is needed to make its art), kept for the whole test program
// because its street takes a while to make.
kv::Engine& drawing() {
    static kv::Engine engine({.headless = false});
    return engine;
}

// A face as drawn: its corners in winding order starting from the least, and its look.
struct Face {
    std::array<std::tuple<float, float, float>, 3> corners;
    std::tuple<float, float, float, float, float, float, float> look;  // colour, normal
    bool operator<(const Face& o) const { return std::tie(corners, look) < std::tie(o.corners, o.look); }
    bool operator==(const Face& o) const { return corners == o.corners && look == o.look; }
};

Face face(const kv::Vertex& a, const kv::Vertex& b, const kv::Vertex& c, const kv::Vertex& look) {
    auto key = [](const kv::Vertex& v) { return std::make_tuple(v.position.x, v.position.y, v.position.z); };
    std::array<std::tuple<float, float, float>, 3> k = {key(a), key(b), key(c)};
    std::rotate(k.begin(), std::min_element(k.begin(), k.end()), k.end());  // turning keeps the winding
    const glm::vec4& col = look.color;
    return {k, {col.r, col.g, col.b, col.a, look.normal.x, look.normal.y, look.normal.z}};
}

std::vector<Face> contentFaces(const kv::MeshData& m) {
    std::vector<Face> out;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const kv::Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        out.push_back(face(a, b, c, a));  // the content's faces carry one look at every corner
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Faces of the sections for one level (by the distance it starts at), read the way a face-shaded
// program reads them; also checks that each section lies in its box.
std::vector<Face> sectionFaces(const kv::Mesh& mesh, float from) {
    std::vector<Face> out;
    const kv::MeshData& m = mesh.data();
    for (const kv::MeshSection& s : mesh.sections()) {
        if (s.minDistance != from) continue;
        for (uint32_t t = s.firstIndex; t < s.firstIndex + s.indexCount; t += 3) {
            const kv::Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
            out.push_back(face(a, b, c, c));
            for (const kv::Vertex* v : {&a, &b, &c})
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE(v->position[k], s.bounds.min()[k] - 1e-4f);
                    EXPECT_LE(v->position[k], s.bounds.max()[k] + 1e-4f);
                }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// For every chunk (sections sharing a box), the distance ranges run from 0 to infinity end to end.
void expectRangesTileTheDistance(const kv::Mesh& mesh) {
    std::map<std::tuple<float, float, float, float, float, float>, std::vector<std::pair<float, float>>>
        byBox;
    for (const kv::MeshSection& s : mesh.sections()) {
        const glm::vec3 c = s.bounds.center, e = s.bounds.extents;
        byBox[{c.x, c.y, c.z, e.x, e.y, e.z}].push_back({s.minDistance, s.maxDistance});
    }
    ASSERT_FALSE(byBox.empty());
    for (auto& [box, ranges] : byBox) {
        std::sort(ranges.begin(), ranges.end());
        float reached = 0.0f;
        for (const auto& [from, to] : ranges) {
            EXPECT_EQ(from, reached) << "a gap or an overlap: two levels or none would draw";
            reached = to;
        }
        EXPECT_EQ(reached, kv::MeshSection{}.maxDistance);
    }
}

TEST(GameArt, TileSectionsHoldEveryFaceOfEveryLevelOnceWithItsLook) {
    struct Case {
        const char* name;
        game::Art art;
        content::Environment env;
        int variant;  // -1: the start tile
    } cases[] = {
        {"start", game::beginnerTileArt(drawing()), content::Environment::Houses, -1},
        {"desert 2", game::tileArt(drawing(), game::Environment::Desert, 2), content::Environment::Desert, 2},
        {"jungle 0", game::tileArt(drawing(), game::Environment::Jungle, 0), content::Environment::Jungle, 0},
    };
    for (const Case& c : cases) {
        const kv::Mesh& mesh = *c.art.mesh;
        EXPECT_TRUE(mesh.faceShaded()) << c.name;
        size_t contentVertices = 0;
        for (int level = 0; level < content::kTileDetailLevels; ++level) {
            const auto detail = static_cast<content::TileDetail>(level);
            const content::Model model = c.variant < 0 ? content::buildStartTile(detail)
                                                       : content::buildTile(c.env, c.variant, detail);
            ASSERT_EQ(model.parts.size(), 1u) << c.name << ": a tile is one part at rest";
            const kv::MeshData& m = model.parts[0].mesh;
            contentVertices += m.vertices.size();
            EXPECT_TRUE(sectionFaces(mesh, content::kTileDetailDistance[level]) == contentFaces(m))
                << c.name << " level " << level;
        }
        expectRangesTileTheDistance(mesh);
        // Faces share their corners: far fewer vertices than the content's faces had apart.
        EXPECT_LT(mesh.data().vertices.size(), contentVertices * 6 / 10) << c.name;
        // Chunks small enough to drop out of view behind the camera and at the sides.
        size_t nearest = 0;
        for (const kv::MeshSection& s : mesh.sections())
            if (s.minDistance == 0.0f) {
                ++nearest;
                // A slice, and the faces whose middle is in it reaching out by up to their longest edge.
                EXPECT_LE(s.bounds.size().z, 6.0f + 2.0f * 8.6f) << c.name;
            }
        EXPECT_GE(nearest, 16u * 3u) << c.name;
    }
}

TEST(GameArt, PiecesDrawCoarserWithDistance) {
    for (game::Piece piece :
         {game::Piece::Coins, game::Piece::RedCoins, game::Piece::Truck, game::Piece::Wall}) {
        const kv::Mesh& mesh = *game::pieceArt(drawing(), piece, game::Environment::Houses).mesh;
        ASSERT_GE(mesh.sections().size(), 2u) << static_cast<int>(piece);
        expectRangesTileTheDistance(mesh);
        std::vector<std::pair<float, uint32_t>> levels;
        for (const kv::MeshSection& s : mesh.sections()) levels.push_back({s.minDistance, s.indexCount});
        std::sort(levels.begin(), levels.end());
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_LE(levels[i].second, levels[i - 1].second)
                << static_cast<int>(piece) << ": no level is finer than a nearer one";
        EXPECT_LT(levels.back().second, levels.front().second) << static_cast<int>(piece);
    }
    // The nearest coin is the content's coin, face for face.
    const kv::Mesh& coin = *game::pieceArt(drawing(), game::Piece::Coins, game::Environment::Desert).mesh;
    ASSERT_TRUE(coin.faceShaded());
    EXPECT_TRUE(sectionFaces(coin, 0.0f) == contentFaces(content::buildGoldCoin().merged()));
}

bool sameBox(const kv::Bounds& a, const kv::Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}

// A headless run builds no geometry, only boxes; the traffic's visibility reads those boxes, so
// they must be exactly the drawn meshes' or a headless run would see other traffic than a window.
TEST(GameArt, HeadlessArtIsTheBoxOfTheDrawnArtAndNothingElse) {
    kv::Engine headless({.headless = true});
    std::vector<std::tuple<std::string, game::Art, game::Art>> cases;
    cases.emplace_back("start", game::beginnerTileArt(headless), game::beginnerTileArt(drawing()));
    for (game::Environment e :
         {game::Environment::Houses, game::Environment::Desert, game::Environment::Jungle})
        for (int i = 0; i < game::kTilesPerEnvironment; ++i)
            cases.emplace_back(game::tileTemplate(e, i), game::tileArt(headless, e, i),
                               game::tileArt(drawing(), e, i));
    for (int p = 0; p <= static_cast<int>(game::Piece::Shield); ++p) {
        const auto piece = static_cast<game::Piece>(p);
        cases.emplace_back("piece " + std::to_string(p),
                           game::pieceArt(headless, piece, game::Environment::Jungle),
                           game::pieceArt(drawing(), piece, game::Environment::Jungle));
    }
    for (const auto& [name, box, drawn] : cases) {
        EXPECT_TRUE(box.mesh->data().vertices.empty() && box.mesh->data().indices.empty()) << name;
        EXPECT_TRUE(box.mesh->sections().empty()) << name;
        EXPECT_FALSE(drawn.mesh->data().empty()) << name;
        EXPECT_TRUE(sameBox(box.mesh->bounds(), drawn.mesh->bounds()))
            << name << ": " << box.mesh->bounds().extents.x << " vs " << drawn.mesh->bounds().extents.x;
        EXPECT_GT(drawn.mesh->bounds().extents.y, 0.0f) << name;
        // An object's own copy keeps the box.
        EXPECT_TRUE(sameBox(box.mesh->clone()->bounds(), drawn.mesh->bounds())) << name;
    }
}

// The curved world writes its bend into the engine's materials, and every mesh carries its GPU copy:
// a second engine (a second test's run) must get its own of both.
TEST(GameArt, EachEngineHasItsOwnMaterialsAndMeshes) {
    kv::Engine a({.headless = true}), b({.headless = true});
    const game::Art coinA = game::pieceArt(a, game::Piece::Coins, game::Environment::Houses);
    EXPECT_EQ(game::pieceArt(a, game::Piece::Coins, game::Environment::Desert).mesh, coinA.mesh)
        << "shared by every coin of the engine";
    const game::Art coinB = game::pieceArt(b, game::Piece::Coins, game::Environment::Houses);
    EXPECT_NE(coinA.mesh, coinB.mesh);
    EXPECT_NE(coinA.material, coinB.material);
    EXPECT_EQ(coinA.material, game::worldMaterials(a).front());
    EXPECT_NE(game::tileArt(a, game::Environment::Houses, 0).mesh,
              game::tileArt(b, game::Environment::Houses, 0).mesh);
    EXPECT_NE(&game::characterModel(a, 0), &game::characterModel(b, 0));
    for (const kv::MaterialPtr& m : game::worldMaterials(a))
        m->setVector("_QOffset", {3.0f, -2.0f, 0.0f, 0.0f});
    for (const kv::MaterialPtr& m : game::worldMaterials(b))
        EXPECT_EQ(m->getVector("_QOffset"), glm::vec4(0.0f));
}

}  // namespace
