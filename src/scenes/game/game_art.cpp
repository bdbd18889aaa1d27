// Art of the run from the content models. Every material uses the bending world shader.
#include "scenes/game/game_art.h"

#include <array>
#include <map>

#include "content/characters.h"
#include "content/model.h"
#include "content/palette.h"
#include "content/pickup_models.h"
#include "content/street_tiles.h"
#include "content/traffic_models.h"

#include <glm/gtc/matrix_transform.hpp>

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

// Vehicles are modelled facing +Z; the traffic drives at the runner, so they are turned round.
kv::MeshData turnedRound(const content::Model& model) {
    return model.merged({}, glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)));
}

kv::MeshData buildPiece(Piece piece) {
    switch (piece) {
        case Piece::Low: return content::buildHurdle().merged();
        case Piece::Overhead: return content::buildOverheadBar().merged();
        case Piece::Wall: return content::buildBarrier().merged();
        case Piece::Rickshaw: return turnedRound(content::buildRickshaw());
        case Piece::Truck: return turnedRound(content::buildTruck());
        case Piece::RedCoins: return content::buildRedCoin().merged();
        case Piece::Magnet: return content::buildMagnet().merged();
        case Piece::Jetpack: return content::buildJetpack().merged();
        case Piece::Shield: return content::buildShield().merged();
        default: return content::buildGoldCoin().merged();
    }
}

content::Environment contentEnvironment(Environment e) {
    switch (e) {
        case Environment::Desert: return content::Environment::Desert;
        case Environment::Jungle: return content::Environment::Jungle;
        default: return content::Environment::Houses;
    }
}

}  // namespace

PieceVolume pieceVolume(Piece piece) {
    switch (piece) {
        case Piece::Low: return {2.0f, content::kHurdleHeight - 0.1f, 0.4f, 0.0f};
        case Piece::Overhead: return {2.2f, 1.0f, 0.4f, content::kOverheadClearance};
        case Piece::Wall: return {2.2f, content::kBarrierHeight, 1.0f, 0.0f};
        case Piece::Rickshaw: return {1.6f, 2.0f, 2.6f, 0.0f};
        case Piece::Truck: return {2.1f, 3.2f, 5.0f, 0.0f};
        case Piece::Magnet:
        case Piece::Jetpack:
        case Piece::Shield: return {1.2f, 1.2f, 1.2f, 0.4f};
        default: return {0.8f, 0.8f, 0.5f, 0.6f};
    }
}

Art tileArt(Environment environment, int index) {
    static std::map<std::pair<int, int>, kv::MeshPtr> cache;
    kv::MeshPtr& mesh = cache[{static_cast<int>(environment), index}];
    if (!mesh)
        mesh = kv::makeMesh(content::buildTile(contentEnvironment(environment), index).merged(),
                            tileTemplate(environment, index));
    return {mesh, sharedWorldMaterial()};
}

Art beginnerTileArt() {
    static const kv::MeshPtr mesh = kv::makeMesh(content::buildStartTile().merged(), kBeginnerTileTemplate);
    return {mesh, sharedWorldMaterial()};
}

Art pieceArt(Piece piece, Environment environment) {
    static std::map<std::pair<int, int>, kv::MeshPtr> cache;
    (void)environment;  // the same street furniture serves every environment
    kv::MeshPtr& mesh = cache[{static_cast<int>(piece), 0}];
    if (!mesh) mesh = kv::makeMesh(buildPiece(piece));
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
