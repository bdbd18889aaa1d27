// Art of the run built with the content mesh builder. Every material uses the bending world shader.
#include "scenes/game/game_art.h"

#include <array>
#include <map>

#include "content/characters.h"
#include "content/mesh_builder.h"
#include "content/model.h"
#include "content/palette.h"

namespace game {
namespace {

std::vector<kv::MaterialPtr>& materials() {
    static std::vector<kv::MaterialPtr> all;
    return all;
}

kv::MaterialPtr worldMaterial(const char* name) {
    auto m = kv::makeMaterial(glm::vec4(1.0f), kv::Shader::World, name);
    materials().push_back(m);
    return m;
}

// Vertex colours carry the palette, so one white world material serves nearly everything.
const kv::MaterialPtr& sharedWorldMaterial() {
    static const kv::MaterialPtr m = worldMaterial("World");
    return m;
}

void street(content::MeshBuilder& b, const glm::vec4& road, const glm::vec4& side) {
    b.maxEdge(8.0f);
    b.color(road);
    b.floor(-4.5f, 0.0f, 4.5f, kTileLength, 0.0f);
    b.color(content::pal::laneWhite);
    for (float x : {-1.25f, 1.25f})
        for (float z = 2.0f; z < kTileLength; z += 8.0f) b.box({x, 0.01f, z + 2.0f}, {0.12f, 0.02f, 4.0f});
    b.color(side);
    b.boxMinMax({-9.0f, -0.3f, 0.0f}, {-4.5f, 0.18f, kTileLength});
    b.boxMinMax({4.5f, -0.3f, 0.0f}, {9.0f, 0.18f, kTileLength});
}

kv::MeshData buildTile(Environment e, int index) {
    namespace pal = content::pal;
    content::MeshBuilder b;
    switch (e) {
        case Environment::Houses:
            street(b, pal::asphalt, pal::pavement);
            for (int i = 0; i < 8; ++i)
                for (float side : {-1.0f, 1.0f}) {
                    const float z = 6.0f + i * 12.0f;
                    const float h = 5.0f + static_cast<float>((i * 7 + index * 3 + (side > 0 ? 2 : 0)) % 5) * 1.6f;
                    b.color(pal::houseColors[(i + index + (side > 0 ? 3 : 0)) % 6]);
                    b.box({side * 13.0f, h * 0.5f, z}, {7.0f, h, 10.0f}, 0.15f);
                    b.color(pal::roofTrim);
                    b.box({side * 13.0f, h + 0.15f, z}, {7.4f, 0.3f, 10.4f});
                    b.color(pal::windowGlass);
                    for (float wy = 1.6f; wy < h - 1.0f; wy += 2.2f)
                        for (float wz : {-2.5f, 2.5f}) b.box({side * 9.45f, wy, z + wz}, {0.1f, 1.1f, 1.4f});
                }
            break;
        case Environment::Desert:
            street(b, pal::asphaltDusty, pal::sand);
            for (int i = 0; i < 10; ++i)
                for (float side : {-1.0f, 1.0f}) {
                    const float z = 4.0f + i * 9.5f + (side > 0 ? 3.0f : 0.0f);
                    b.color(i % 3 == 0 ? pal::rockRed : pal::sandDark);
                    b.sphere({side * (12.0f + (i + index) % 3 * 2.0f), 0.0f, z}, {3.0f, 1.6f + (i % 2), 3.5f}, 1);
                    if ((i + index) % 3 == 1) {
                        b.color(pal::cactus);
                        b.cylinder({side * 7.0f, 0.0f, z + 2.0f}, 0.35f, 2.6f, 7);
                        b.cylinder({side * 7.0f + 0.6f, 1.2f, z + 2.0f}, 0.22f, 1.0f, 6);
                    }
                }
            break;
        case Environment::Jungle:
            street(b, pal::asphalt, pal::grass);
            for (int i = 0; i < 12; ++i)
                for (float side : {-1.0f, 1.0f}) {
                    const float z = 3.0f + i * 8.0f + (side > 0 ? 4.0f : 0.0f);
                    const float x = side * (8.0f + (i * 5 + index) % 4 * 1.5f);
                    b.color(pal::bark);
                    b.cylinder({x, 0.0f, z}, 0.35f, 3.5f, 6);
                    b.color(pal::leafColors[(i + index) % 5]);
                    b.sphere({x, 4.5f, z}, {2.2f, 2.0f, 2.2f}, 1);
                }
            break;
    }
    return b.take();
}

kv::MeshData buildPiece(Piece piece, Environment e) {
    namespace pal = content::pal;
    content::MeshBuilder b;
    const PieceVolume v = pieceVolume(piece);
    switch (piece) {
        case Piece::Low:
            b.color(e == Environment::Jungle ? pal::bark : pal::hazardRed);
            b.box({0.0f, v.height * 0.5f, 0.0f}, {v.width, v.height * 0.5f, v.depth}, 0.05f);
            b.color(pal::hazardWhite);
            b.box({-0.8f, v.height * 0.25f, 0.0f}, {0.15f, v.height * 0.5f, 0.3f});
            b.box({0.8f, v.height * 0.25f, 0.0f}, {0.15f, v.height * 0.5f, 0.3f});
            break;
        case Piece::Overhead:
            b.color(pal::metalDark);
            b.box({-1.15f, 1.25f, 0.0f}, {0.12f, 2.5f, 0.12f});
            b.box({1.15f, 1.25f, 0.0f}, {0.12f, 2.5f, 0.12f});
            b.color(pal::hazardYellow);
            b.box({0.0f, v.bottom + v.height * 0.5f, 0.0f}, {v.width, v.height, v.depth}, 0.05f);
            break;
        case Piece::Wall:
            b.color(e == Environment::Desert ? pal::adobe : pal::kerbDark);
            b.box({0.0f, v.height * 0.5f, 0.0f}, {v.width, v.height, v.depth}, 0.1f);
            b.color(pal::hazardYellow);
            b.box({0.0f, v.height * 0.7f, -v.depth * 0.5f - 0.01f}, {v.width * 0.8f, 0.3f, 0.02f});
            break;
        case Piece::Rickshaw:
            b.color(pal::laneYellow);
            b.box({0.0f, 1.0f, 0.0f}, {1.5f, 1.2f, 2.4f}, 0.15f);
            b.color(pal::cactusDark);
            b.box({0.0f, 1.85f, 0.1f}, {1.55f, 0.2f, 2.0f}, 0.05f);
            b.color(pal::metalDark);
            for (float x : {-0.7f, 0.7f}) b.cylinder({x, 0.0f, -0.8f}, 0.35f, 0.2f, 8);
            b.cylinder({0.0f, 0.0f, 1.0f}, 0.35f, 0.2f, 8);
            break;
        case Piece::Truck:
            b.color(pal::awningRed);
            b.box({0.0f, 1.6f, -1.6f}, {2.0f, 2.2f, 1.6f}, 0.15f);
            b.color(pal::metalLight);
            b.box({0.0f, 1.8f, 1.0f}, {2.1f, 2.8f, 3.6f}, 0.1f);
            b.color(pal::metalDark);
            for (float x : {-0.9f, 0.9f})
                for (float z : {-1.6f, 1.8f}) b.cylinder({x, 0.0f, z}, 0.45f, 0.3f, 8);
            break;
        case Piece::Coins:
        case Piece::CoinArc:
            b.color(pal::laneYellow);
            b.cylinder({0.0f, -0.06f, 0.0f}, 0.4f, 0.12f, 12);
            break;
        case Piece::RedCoins:
            b.color(pal::hazardRed);
            b.sphere({0.0f, 0.0f, 0.0f}, {0.38f, 0.38f, 0.12f}, 0);
            break;
    }
    return b.take();
}

}  // namespace

PieceVolume pieceVolume(Piece piece) {
    switch (piece) {
        case Piece::Low: return {2.0f, 0.8f, 0.4f, 0.0f};
        case Piece::Overhead: return {2.2f, 1.0f, 0.4f, 1.45f};
        case Piece::Wall: return {2.2f, 3.0f, 1.2f, 0.0f};
        case Piece::Rickshaw: return {1.6f, 2.0f, 2.6f, 0.0f};
        case Piece::Truck: return {2.1f, 3.2f, 5.0f, 0.0f};
        default: return {0.8f, 0.8f, 0.5f, 0.6f};
    }
}

Art tileArt(Environment environment, int index) {
    static std::map<std::pair<int, int>, kv::MeshPtr> cache;
    kv::MeshPtr& mesh = cache[{static_cast<int>(environment), index}];
    if (!mesh) mesh = kv::makeMesh(buildTile(environment, index), tileTemplate(environment, index));
    return {mesh, sharedWorldMaterial()};
}

Art beginnerTileArt() { return tileArt(Environment::Houses, 7); }

Art pieceArt(Piece piece, Environment environment) {
    static std::map<std::pair<int, int>, kv::MeshPtr> cache;
    const bool styled = piece == Piece::Low || piece == Piece::Wall;
    kv::MeshPtr& mesh = cache[{static_cast<int>(piece), styled ? static_cast<int>(environment) : 0}];
    if (!mesh) mesh = kv::makeMesh(buildPiece(piece, environment));
    return {mesh, sharedWorldMaterial()};
}

const content::Model& characterModel(int character) {
    static const std::array<content::Model, 2> models = {content::buildJan(), content::buildAvni()};
    return models[character == 1 ? 1 : 0];
}

const std::vector<kv::MaterialPtr>& worldMaterials() {
    sharedWorldMaterial();
    return materials();
}

}  // namespace game
