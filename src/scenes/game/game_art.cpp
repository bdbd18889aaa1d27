// Art of the run from the content models. Every material uses the bending world shader. Street
// tiles are cut into chunks, each in the content's levels of detail, so the renderer leaves out
// what is behind the camera or off to the side and draws the distance coarser.
#include "scenes/game/game_art.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "content/characters.h"
#include "content/mesh_builder.h"
#include "content/model.h"
#include "content/palette.h"
#include "content/pickup_models.h"
#include "content/street_tiles.h"
#include "content/traffic_models.h"
#include "platform/core/background.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {
namespace {

// Vehicles are modelled facing +Z; the traffic drives at the runner, so they are turned round.
kv::MeshData turnedRound(const content::Model& model) {
    return model.merged({}, glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)));
}

kv::MeshData buildPiece(Piece piece) {
    switch (piece) {
        case Piece::Low:
            return content::buildHurdle().merged();
        case Piece::Overhead:
            return content::buildOverheadBar().merged();
        case Piece::Wall:
            return content::buildBarrier().merged();
        case Piece::Rickshaw:
            return turnedRound(content::buildRickshaw());
        case Piece::Truck:
            return turnedRound(content::buildTruck());
        case Piece::RedCoins:
            return content::buildRedCoin().merged();
        case Piece::Magnet:
            return content::buildMagnet().merged();
        case Piece::Jetpack:
            return content::buildJetpack().merged();
        case Piece::Shield:
            return content::buildShield().merged();
        default:
            return content::buildGoldCoin().merged();
    }
}

// Chunks run across the tile in slices along the street, each split into the road and the near
// and far scenery on both sides: near the camera the far sides are out of view, and the slices
// behind it drop out at once.
constexpr float kChunkLength = 6.0f;
constexpr int kChunkSlices = static_cast<int>(content::kTileLength / kChunkLength);
constexpr float kBandEdges[] = {-12.0f, -(content::kRoadHalfWidth + 0.35f), content::kRoadHalfWidth + 0.35f,
                                12.0f};
constexpr int kChunkBands = 5;
// Where the chase camera travels, across the street (x, y).
constexpr glm::vec2 kEyeLine{0.0f, 4.6f};

// Chunks are numbered band by band, the road first, then the near sides, then the far ones, each
// band slice after slice along the street. The renderer draws neighbouring chunks of a level that are
// all in view in one call, so a level costs a call per band at most (one when all of it shows), and
// within that call what lies nearer the camera's line of travel, which hides what lies further out,
// is drawn first.
constexpr int kBandOrder[kChunkBands] = {3, 1, 0, 2, 4};  // by band from the left: its place in the order

int tileChunkOf(const glm::vec3& centroid) {
    const int slice = std::clamp(static_cast<int>(centroid.z / kChunkLength), 0, kChunkSlices - 1);
    int band = 0;
    while (band < kChunkBands - 1 && centroid.x >= kBandEdges[band]) ++band;
    return kBandOrder[band] * kChunkSlices + slice;
}

bool sameFace(const kv::Vertex& a, const kv::Vertex& b) {
    return a.normal == b.normal && a.color == b.color;
}

// Whether every face has one normal and one colour at all its corners (a faceted model).
bool faceted(const kv::MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const kv::Vertex& a = m.vertices[m.indices[t]];
        if (!sameFace(a, m.vertices[m.indices[t + 1]]) || !sameFace(a, m.vertices[m.indices[t + 2]]))
            return false;
    }
    return true;
}

struct PositionHash {
    size_t operator()(const glm::vec3& p) const {
        const auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            return static_cast<size_t>(u);
        };
        return bits(p.x) * 73856093u ^ bits(p.y) * 19349663u ^ bits(p.z) * 83492791u;
    }
};

// Appends the triangles (offsets into m.indices) as one section's vertices and indices. On a
// faceted model a face's look rides on its last corner, the one a face-shaded program reads, so
// the other two corners can be any vertex at that place: corners are shared between neighbouring
// faces whatever their colour, about a third of the vertices the faces had apart.
void appendSection(const kv::MeshData& m, const std::vector<uint32_t>& tris, bool share, kv::MeshData& out) {
    if (!share) {
        std::unordered_map<uint32_t, uint32_t> placed;
        for (uint32_t t : tris)
            for (int k = 0; k < 3; ++k) {
                const auto [it, added] =
                    placed.try_emplace(m.indices[t + k], static_cast<uint32_t>(out.vertices.size()));
                if (added) out.vertices.push_back(m.vertices[m.indices[t + k]]);
                out.indices.push_back(it->second);
            }
        return;
    }
    // Vertices of this section by position: the first at each place, then a chain through `next`.
    const auto firstVertex = static_cast<uint32_t>(out.vertices.size());
    std::unordered_map<glm::vec3, uint32_t, PositionHash> at;
    at.reserve(tris.size() * 2);
    std::vector<uint32_t> next;
    next.reserve(tris.size() * 2);
    auto add = [&](const kv::Vertex& v) {
        const auto i = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back(v);
        next.push_back(UINT32_MAX);
        const auto [it, added] = at.try_emplace(v.position, i);
        if (!added) {
            uint32_t last = it->second;
            while (next[last - firstVertex] != UINT32_MAX) last = next[last - firstVertex];
            next[last - firstVertex] = i;
        }
        return i;
    };
    for (uint32_t t : tris) {
        const kv::Vertex* corner[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]],
                                       &m.vertices[m.indices[t + 2]]};
        // The corner that carries the face: one already holding its look, or else a new vertex.
        int lead = -1;
        uint32_t leadIndex = 0;
        for (int k = 0; k < 3 && lead < 0; ++k) {
            const auto found = at.find(corner[k]->position);
            if (found == at.end()) continue;
            for (uint32_t i = found->second; i != UINT32_MAX; i = next[i - firstVertex])
                if (sameFace(out.vertices[i], *corner[k])) {
                    lead = k, leadIndex = i;
                    break;
                }
        }
        if (lead < 0) lead = 0, leadIndex = add(*corner[0]);
        uint32_t index[3];
        index[lead] = leadIndex;
        for (int k = 0; k < 3; ++k) {
            if (k == lead) continue;
            const auto found = at.find(corner[k]->position);
            index[k] = found != at.end() ? found->second : add(*corner[k]);
        }
        // Turning the corners round keeps the winding and puts the face's corner last.
        for (int k = 1; k <= 3; ++k) out.indices.push_back(index[(lead + k) % 3]);
    }
}

// A model's copies at falling detail, each drawn from its distance on (ascending, the first 0).
struct Level {
    kv::MeshData mesh;
    float from;
};

// One mesh holding every level of every chunk. A chunk's levels share one box (around all of
// them), so whichever distance the renderer measures, exactly one of them draws. Each section's
// vertices are its own and lie together, which keeps the driver's vertex fetch local.
// `eyeOrder` sorts each chunk's triangles by their distance from the camera's line of travel.
kv::MeshPtr leveledMesh(std::vector<Level> levels, int chunks,
                        const std::function<int(const glm::vec3&)>& chunkOf, bool eyeOrder,
                        const std::string& name) {
    const size_t count = levels.size();
    // Triangles of each level by chunk.
    std::vector<std::vector<std::vector<uint32_t>>> byChunk(count);
    std::vector<kv::Bounds> boxes(chunks);
    std::vector<bool> boxed(chunks, false);
    for (size_t l = 0; l < count; ++l) {
        const kv::MeshData& m = levels[l].mesh;
        byChunk[l].assign(chunks, {});
        auto centroid = [&m](uint32_t t) {
            return (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                    m.vertices[m.indices[t + 2]].position) /
                   3.0f;
        };
        for (uint32_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const int chunk = chunkOf(centroid(t));
            byChunk[l][chunk].push_back(t);
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& p = m.vertices[m.indices[t + k]].position;
                if (!boxed[chunk]) boxes[chunk] = {p, glm::vec3(0.0f)}, boxed[chunk] = true;
                boxes[chunk].encapsulate(p);
            }
        }
        // The camera rides above the road, so what lies nearer its line of travel hides what lies
        // further out (shop fronts the walls, walls the yards behind): drawn in that order, the
        // hidden pixels fail the depth test before they are shaded.
        if (eyeOrder) {
            std::vector<float> away(m.indices.size() / 3);
            for (uint32_t t = 0; t + 2 < m.indices.size(); t += 3)
                away[t / 3] = glm::length(glm::vec2(centroid(t)) - kEyeLine);
            for (std::vector<uint32_t>& tris : byChunk[l])
                std::stable_sort(tris.begin(), tris.end(),
                                 [&](uint32_t x, uint32_t y) { return away[x / 3] < away[y / 3]; });
        }
    }
    kv::MeshData out;
    size_t vertices = 0, indices = 0;
    for (const Level& level : levels)
        vertices += level.mesh.vertices.size(), indices += level.mesh.indices.size();
    out.vertices.reserve(vertices);  // at most: shared corners make it fewer
    out.indices.reserve(indices);
    std::vector<kv::MeshSection> sections;
    bool share = true;
    for (const Level& level : levels) share = share && faceted(level.mesh);
    for (size_t l = 0; l < count; ++l) {
        const float to = l + 1 < count ? levels[l + 1].from : kv::MeshSection{}.maxDistance;
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const std::vector<uint32_t>& tris = byChunk[l][chunk];
            if (tris.empty()) continue;
            kv::MeshSection section;
            section.firstIndex = static_cast<uint32_t>(out.indices.size());
            appendSection(levels[l].mesh, tris, share, out);
            section.indexCount = static_cast<uint32_t>(out.indices.size()) - section.firstIndex;
            section.bounds = boxes[chunk];
            section.minDistance = levels[l].from;
            section.maxDistance = to;
            sections.push_back(section);
        }
        levels[l].mesh = {};  // its faces are all in `out` now
    }
    out.vertices.shrink_to_fit();
    kv::MeshPtr mesh = kv::makeMesh(std::move(out), name);
    mesh->setSections(std::move(sections));
    mesh->setFaceShaded(share);
    // Nothing reads the run's art back: the GPU's copy is the only one it needs.
    mesh->setReleaseDataAfterUpload(true);
    return mesh;
}

// The model's one mesh, taken rather than copied when it is a single part at rest (a tile is).
kv::MeshData meshOf(content::Model model) {
    if (model.parts.size() == 1 && model.parts[0].pivot == glm::vec3(0.0f))
        return std::move(model.parts[0].mesh);
    return model.merged();
}

kv::MeshPtr chunkedTile(const std::function<content::Model(content::TileDetail)>& build,
                        const std::string& name) {
    std::vector<Level> levels;
    for (int l = 0; l < content::kTileDetailLevels; ++l)
        levels.push_back(
            {meshOf(build(static_cast<content::TileDetail>(l))), content::kTileDetailDistance[l]});
    return leveledMesh(std::move(levels), kChunkSlices * kChunkBands, tileChunkOf, true, name);
}

// Obstacles, vehicles and coins drawn coarser with distance: fewer sides to round parts and no
// bevels or parts that would be under about a pixel and a half there (a unit spans about
// 600 / distance pixels at 1280x720; a side fewer on a round part of radius r moves its outline
// by r (1 - cos(180 / sides))).
struct PieceLevel {
    float from;
    content::Detail detail;
};
constexpr PieceLevel kPieceLevels[] = {
    {0.0f, {}},
    {15.0f, {.minFeature = 0.03f, .maxSides = 10, .maxSphereDetail = 1}},
    {45.0f, {.minFeature = 0.09f, .maxSides = 6, .maxSphereDetail = 0}},
};

kv::MeshPtr leveledPiece(Piece piece) {
    std::vector<Level> levels;
    for (const PieceLevel& l : kPieceLevels) {
        const content::DetailScope scope(l.detail);
        levels.push_back({buildPiece(piece), l.from});
    }
    return leveledMesh(std::move(levels), 1, [](const glm::vec3&) { return 0; }, false, {});
}

content::Environment contentEnvironment(Environment e) {
    switch (e) {
        case Environment::Desert:
            return content::Environment::Desert;
        case Environment::Jungle:
            return content::Environment::Jungle;
        default:
            return content::Environment::Houses;
    }
}

}  // namespace

PieceVolume pieceVolume(Piece piece) {
    switch (piece) {
        case Piece::Low:
            return {2.0f, content::kHurdleHeight - 0.1f, 0.4f, 0.0f};
        case Piece::Overhead:
            return {2.2f, 1.0f, 0.4f, content::kOverheadClearance};
        case Piece::Wall:
            return {2.2f, content::kBarrierHeight, 1.0f, 0.0f};
        case Piece::Rickshaw:
            return {1.6f, 2.0f, 2.6f, 0.0f};
        case Piece::Truck:
            return {2.1f, 3.2f, 5.0f, 0.0f};
        case Piece::Magnet:
        case Piece::Jetpack:
        case Piece::Shield:
            return {1.2f, 1.2f, 1.2f, 0.4f};
        default:
            return {0.8f, 0.8f, 0.5f, 0.6f};
    }
}

namespace {

content::Model buildTileModel(int job, content::TileDetail d) {
    if (job == 0) return content::buildStartTile(d);
    return content::buildTile(contentEnvironment(static_cast<Environment>((job - 1) / kTilesPerEnvironment)),
                              (job - 1) % kTilesPerEnvironment, d);
}

std::string tileName(int job) {
    if (job == 0) return kBeginnerTileTemplate;
    return tileTemplate(static_cast<Environment>((job - 1) / kTilesPerEnvironment),
                        (job - 1) % kTilesPerEnvironment);
}

// The box around the faces of every level, exactly as the leveled mesh's own bounds come out (its
// vertices are the corners of its faces), without keeping any of them.
struct LevelBox {
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool any = false;
    void add(const kv::MeshData& m) {
        for (uint32_t i : m.indices) {
            const glm::vec3& p = m.vertices[i].position;
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    kv::Bounds bounds() const { return any ? kv::Bounds::fromMinMax(lo, hi) : kv::Bounds{}; }
};

kv::MeshPtr tileBox(std::function<content::Model(content::TileDetail)> build, const std::string& name) {
    return kv::makeBoundsMesh(
        [build = std::move(build)] {
            LevelBox box;
            for (int l = 0; l < content::kTileDetailLevels; ++l)
                box.add(meshOf(build(static_cast<content::TileDetail>(l))));
            return box.bounds();
        },
        name);
}

kv::MeshPtr pieceBox(Piece piece) {
    return kv::makeBoundsMesh([piece] {
        LevelBox box;
        for (const PieceLevel& l : kPieceLevels) {
            const content::DetailScope scope(l.detail);
            box.add(buildPiece(piece));
        }
        return box.bounds();
    });
}

constexpr int kStreetJobs = 1 + kEnvironmentCount * kTilesPerEnvironment;  // the beginner's first
constexpr int kStreetWorkers = 4;

// Every street tile of the run, made together by a few worker threads the first time one is asked
// for: each takes tens of milliseconds in all its levels, which one by one would stall the first
// frames of the run. The builds share nothing, so the result is the same as made in turn; the
// workers are few (at most `most`) so that the builds' scratch memory stays modest. Each tile is
// handed to `made` (on the thread that made it) as soon as it is done.
void buildStreet(const std::function<void(int, kv::MeshPtr)>& made, int most) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int job = next++; job < kStreetJobs; job = next++)
            made(job,
                 chunkedTile([job](content::TileDetail d) { return buildTileModel(job, d); }, tileName(job)));
    };
    const int workers = kv::parallelWorkers(most);
    std::vector<std::future<void>> running;
    for (int w = 1; w < workers; ++w) running.push_back(std::async(kv::aheadPolicy(), work));
    work();
    for (std::future<void>& f : running) f.get();
}

// One making of the street, begun on worker threads (inline at the first take where there are
// none). Its taker sends each tile to the GPU as it comes, so the CPU copies go one by one rather
// than all being held until the last tile is made: a peak some 25 MB lower.
class StreetBuild {
  public:
    void start(int workers) {
        running_ = kv::runAhead([this, workers] {
            try {
                buildStreet(
                    [this](int job, kv::MeshPtr mesh) {
                        std::lock_guard lock(mutex_);
                        arrived_.emplace_back(job, std::move(mesh));
                        changed_.notify_one();
                    },
                    workers);
            } catch (...) {
                std::lock_guard lock(mutex_);
                failed_ = true;
                changed_.notify_one();
                throw;
            }
        });
    }
    // Every tile, each passed to `upload` as it comes; a failed making's exception comes out here.
    std::array<kv::MeshPtr, kStreetJobs> take(const std::function<void(kv::Mesh&)>& upload) {
        if (kv::aheadPolicy() == std::launch::deferred) running_.wait();  // makes them all, here
        std::array<kv::MeshPtr, kStreetJobs> meshes;
        std::vector<std::pair<int, kv::MeshPtr>> batch;
        for (int got = 0; got < kStreetJobs;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !arrived_.empty() || failed_; });
                if (arrived_.empty()) break;  // failed: get() below says why
                batch.swap(arrived_);
            }
            for (auto& [job, mesh] : batch) {
                upload(*mesh);
                meshes[static_cast<size_t>(job)] = std::move(mesh);
                ++got;
            }
            batch.clear();
        }
        running_.get();
        return meshes;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, kv::MeshPtr>> arrived_;
    bool failed_ = false;
    std::future<void> running_;  // last, so that it is waited for before the rest goes
};

// The street begun ahead for the first windowed engine that asks for it, so its making overlaps
// the window's and the launch scene's start. Taken once: later engines (each with a context of its
// own, which the meshes cannot follow once their CPU copies went) make their own.
struct StreetAhead {
    std::mutex mutex;
    bool started = false;
    std::unique_ptr<StreetBuild> build;

    static StreetAhead& get() {
        static StreetAhead ahead;
        return ahead;
    }
    void start(int workers) {
        std::lock_guard lock(mutex);
        if (started) return;
        started = true;
        build = std::make_unique<StreetBuild>();
        build->start(workers);
    }
    // The build begun ahead, or a new one begun now.
    std::unique_ptr<StreetBuild> claim() {
        std::unique_ptr<StreetBuild> mine;
        {
            std::lock_guard lock(mutex);
            mine = std::move(build);
        }
        if (!mine) {
            mine = std::make_unique<StreetBuild>();
            mine->start(kStreetWorkers);
        }
        return mine;
    }
};

// One engine's art. A headless engine draws nothing, so its meshes are boxes only (the bounds of
// what a window would draw, for the visibility test) and each is made when first asked for.
struct GameArt {
    explicit GameArt(bool drawn) : drawn(drawn) {
        // Vertex colours carry the palette, so one white world material serves nearly everything.
        world = worldMaterial("World");
    }
    kv::MaterialPtr worldMaterial(const char* name) {
        auto m = kv::makeMaterial(glm::vec4(1.0f), kv::Shader::World, name);
        materials.push_back(m);
        return m;
    }
    const kv::MeshPtr& street(kv::Engine& engine, int job) {
        if (drawn && !streetBuilt) {
            // Sent to the GPU as each tile is made rather than at its first sight minutes into
            // the run: no frame stalls on a tile's upload, and the CPU copies go at once.
            kv::RenderSystem* renderer = engine.services().get<kv::RenderSystem>();
            streetMeshes = StreetAhead::get().claim()->take([renderer](kv::Mesh& mesh) {
                if (renderer) renderer->upload(mesh);
            });
            streetBuilt = true;
        }
        kv::MeshPtr& mesh = streetMeshes[static_cast<size_t>(job)];
        if (!mesh)
            mesh = tileBox([job](content::TileDetail d) { return buildTileModel(job, d); }, tileName(job));
        return mesh;
    }

    const bool drawn;
    std::vector<kv::MaterialPtr> materials;  // every material that bends with the world
    kv::MaterialPtr world;
    bool streetBuilt = false;
    std::array<kv::MeshPtr, kStreetJobs> streetMeshes;
    std::map<std::pair<int, int>, kv::MeshPtr> otherTiles;
    std::map<int, kv::MeshPtr> pieces;
    std::unique_ptr<std::array<content::Model, 2>> characters;
};

GameArt& artOf(kv::Engine& engine) {
    if (GameArt* art = engine.services().get<GameArt>()) return *art;
    return engine.services().provide(std::make_unique<GameArt>(!engine.headless()));
}

}  // namespace

void startStreetAhead(int workers) {
    StreetAhead::get().start(workers);
}

Art tileArt(kv::Engine& engine, Environment environment, int index) {
    GameArt& art = artOf(engine);
    const int e = static_cast<int>(environment);
    if (e >= 0 && e < kEnvironmentCount && index >= 0 && index < kTilesPerEnvironment)
        return {art.street(engine, 1 + e * kTilesPerEnvironment + index), art.world};
    kv::MeshPtr& mesh = art.otherTiles[{e, index}];
    if (!mesh) {
        auto build = [&](content::TileDetail d) {
            return content::buildTile(contentEnvironment(environment), index, d);
        };
        const std::string name = tileTemplate(environment, index);
        mesh = art.drawn ? chunkedTile(build, name) : tileBox(build, name);
    }
    return {mesh, art.world};
}

Art beginnerTileArt(kv::Engine& engine) {
    GameArt& art = artOf(engine);
    return {art.street(engine, 0), art.world};
}

Art pieceArt(kv::Engine& engine, Piece piece, Environment environment) {
    GameArt& art = artOf(engine);
    (void)environment;  // the same street furniture serves every environment
    kv::MeshPtr& mesh = art.pieces[static_cast<int>(piece)];
    if (!mesh) mesh = art.drawn ? leveledPiece(piece) : pieceBox(piece);
    return {mesh, art.world};
}

kv::MeshPtr drawnMesh(kv::Engine& engine, const kv::MeshData& data, std::string name) {
    if (!engine.headless()) {
        kv::MeshPtr mesh = kv::makeMesh(data, std::move(name));
        mesh->setReleaseDataAfterUpload(true);  // the caller keeps the source if it needs one
        return mesh;
    }
    return kv::makeBoundsMesh([box = data.computeBounds()] { return box; }, std::move(name));
}

const content::Model& characterModel(kv::Engine& engine, int character) {
    GameArt& art = artOf(engine);
    if (!art.characters)
        art.characters = std::make_unique<std::array<content::Model, 2>>(
            std::array<content::Model, 2>{content::buildJan(), content::buildAvni()});
    return (*art.characters)[character == 1 ? 1 : 0];
}

const std::vector<kv::MaterialPtr>& worldMaterials(kv::Engine& engine) {
    return artOf(engine).materials;
}

}  // namespace game
