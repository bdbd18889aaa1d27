// Draws each camera's view: opaque renderers grouped by material and mesh (or a run of mesh
// sections) into instanced calls, nearest first so hidden pixels are rejected by the depth test
// before they are shaded, then transparent ones back to front. Nothing here allocates once the lists
// have grown.
#include "platform/render/render_system.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/render/camera.h"
#include "platform/render/curve.h"
#include "platform/render/gl.h"
#include "platform/render/gpu_release.h"
#include "platform/render/gpu_vertex.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_registry.h"
#include "platform/render/screen.h"
#include "platform/render/shaders.h"

namespace kv {
namespace {

constexpr int kShaderCount = 4;
constexpr GLuint kInstanceAttribute = 4;

// Programs by shader and variant (see gl::MeshVariant): four bits of variant per shader.
constexpr int kProgramCount = kShaderCount * 16;

gl::MeshVariant variantOf(int key) {
    return {
        .fog = (key & 1) != 0, .twoSided = (key & 2) != 0, .alpha = (key & 4) != 0, .flat = (key & 8) != 0};
}

int programKey(const Material& m, const Mesh& mesh, bool fog) {
    const int variant =
        (fog ? 1 : 0) | (m.doubleSided() ? 2 : 0) | (m.transparent() ? 4 : 0) | (mesh.faceShaded() ? 8 : 0);
    return static_cast<int>(m.shader()) * 16 + variant;
}

struct MeshProgram {
    GLuint id = 0;
    bool tried = false;  // compiled, or failed to: either way not tried again
    uint64_t pass = 0;   // the camera pass whose frame uniforms it holds
    GLint projection = -1, color = -1, qOffset = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
};

// A range of a mesh's indices: the whole mesh, or neighbouring sections that all draw this frame.
struct Range {
    uint32_t first = 0;
    uint32_t count = 0;
    bool operator==(const Range&) const = default;
};

struct Item {
    int program;
    const Material* material;
    Mesh* mesh;
    Range range;
    glm::mat4 model;
    float depth;  // for the draw order: straight distance (opaque) or depth ahead of the camera
};

struct Billboard {
    glm::vec4 centerSize;
    glm::vec4 color;
};

struct Group {
    int program;
    const Material* material;
    Mesh* mesh;
    Range range;
    size_t first;  // into the instance array
    int count;
    float depth;  // of the nearest instance
};

bool sameBatch(const Item& a, const Item& b) {
    return a.program == b.program && a.material == b.material && a.mesh == b.mesh && a.range == b.range;
}

// The camera-space box around a world box, grown to hold wherever the bend can move its points:
// the bend grows with depth, so its least and greatest shift come from the box's nearest and
// farthest depths.
Bounds bentViewBox(const Bounds& world, const glm::mat4& view, const glm::vec2& q) {
    const glm::vec3 c(view * glm::vec4(world.center, 1.0f));
    const glm::mat3 r(view);
    const glm::vec3 e = glm::abs(r[0]) * world.extents.x + glm::abs(r[1]) * world.extents.y +
                        glm::abs(r[2]) * world.extents.z;
    glm::vec3 lo = c - e, hi = c + e;
    const glm::vec3 nearShift = bendViewPosition({0.0f, 0.0f, lo.z}, q),
                    farShift = bendViewPosition({0.0f, 0.0f, hi.z}, q);
    for (int a = 0; a < 2; ++a) {
        lo[a] += std::min(nearShift[a], farShift[a]);
        hi[a] += std::max(nearShift[a], farShift[a]);
    }
    return Bounds::fromMinMax(lo, hi);
}

// Distance from a point to the nearest point of a box (0 inside).
float distanceTo(const Bounds& box, const glm::vec3& p) {
    const glm::vec3 d = glm::max(glm::abs(p - box.center) - box.extents, glm::vec3(0.0f));
    return glm::length(d);
}

}  // namespace

struct RenderSystem::Impl {
    bool ready = false;
    bool failed = false;
    bool mergeSections = true;
    uint32_t context = 0;
    GlApi api = GlApi::Desktop;  // of the context, which decides the shaders' dialect
    MeshProgram programs[kProgramCount];
    uint64_t pass = 0;  // counts camera passes, for the frame uniforms of lazily built programs
    glm::mat4 frameProjection{1.0f};
    glm::vec3 frameLightDirection{0.0f, -1.0f, 0.0f}, frameLightColor{0.0f};
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    std::vector<Item> opaque, transparent;
    std::vector<glm::mat4> instances;
    std::vector<Group> groups;
    size_t opaqueGroups = 0;
    std::vector<Camera*> cameras;
    std::vector<Mesh::Gpu> released;
    GLuint billboardProgram = 0;
    GLint billboardView = -1, billboardProjection = -1;
    GLuint billboardVao = 0, cornerBuffer = 0, billboardBuffer = 0;
    size_t billboardCapacity = 0;
    std::vector<Billboard> billboards;
    alignas(16) unsigned char scratch[64 << 10];  // vertices on their way to the GPU
    const RenderRegistry* registry = nullptr;     // of the engine whose frame is being drawn

    bool init() {
        if (gpuContextGeneration() == 0) return false;  // no context is current: nothing to draw into
        if (failed) return false;
        if (ready && context == gpuContextGeneration()) return true;
        // A new context: names of the old one died with it.
        const bool merge = mergeSections;
        *this = Impl{};
        mergeSections = merge;
        context = gpuContextGeneration();
        api = currentGlApi();
        // The plainest variant of each shader now, so that a shader that does not build stops the
        // renderer at once; the others are built when something first needs them.
        for (int s = 0; s < kShaderCount; ++s)
            if (!program(s * 16)) {
                failed = true;
                return false;
            }
        glGenBuffers(1, &instanceBuffer);
        std::string error;
        billboardProgram = gl::compileBillboardProgram(api, error);
        if (!billboardProgram) {
            log::errorf("renderer: cannot build the particle shader: {}", error);
            failed = true;
            return false;
        }
        billboardView = glGetUniformLocation(billboardProgram, "uView");
        billboardProjection = glGetUniformLocation(billboardProgram, "uProjection");
        const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glGenVertexArrays(1, &billboardVao);
        glGenBuffers(1, &cornerBuffer);
        glGenBuffers(1, &billboardBuffer);
        glBindVertexArray(billboardVao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(0));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                              reinterpret_cast<void*>(sizeof(glm::vec4)));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
        billboards.reserve(1024);
        opaque.reserve(1024), transparent.reserve(256), instances.reserve(1024), groups.reserve(256);
        ready = true;
        return true;
    }

    // The program for a key, built on first use; nullptr (reported once) when it does not build.
    MeshProgram* program(int key) {
        MeshProgram& p = programs[key];
        if (!p.tried) {
            p.tried = true;
            std::string error;
            p.id = gl::compileMeshProgram(static_cast<Shader>(key / 16), variantOf(key), api, error);
            if (!p.id) {
                log::errorf("renderer: cannot build shader {} (variant {}): {}", key / 16, key % 16, error);
                return nullptr;
            }
            p.projection = glGetUniformLocation(p.id, "uProjection");
            p.color = glGetUniformLocation(p.id, "uColor");
            p.qOffset = glGetUniformLocation(p.id, "uQOffset");
            p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
            p.lightColor = glGetUniformLocation(p.id, "uLightColor");
            p.ambient = glGetUniformLocation(p.id, "uAmbient");
            p.fogColor = glGetUniformLocation(p.id, "uFogColor");
            p.fog = glGetUniformLocation(p.id, "uFog");
        }
        return p.id ? &p : nullptr;
    }

    void destroy() {
        if (!ready || context != gpuContextGeneration()) return;
        for (MeshProgram& p : programs)
            if (p.id) glDeleteProgram(p.id);
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (billboardProgram) glDeleteProgram(billboardProgram);
        const GLuint buffers[2] = {cornerBuffer, billboardBuffer};
        glDeleteBuffers(2, buffers);
        if (billboardVao) glDeleteVertexArrays(1, &billboardVao);
        ready = false;
    }

    void deleteReleased() {
        released.clear();
        gpuTakeReleased(released);
        for (const Mesh::Gpu& g : released) {
            if (g.context != context) continue;
            glDeleteVertexArrays(1, &g.vao);
            const GLuint buffers[2] = {g.vbo, g.ibo};
            glDeleteBuffers(2, buffers);
        }
    }

    // Fills the bound vertex buffer with the GPU's form of the vertices, a slice at a time through
    // a scratch array that never grows, and points the bound vertex array at it.
    template <typename Packed>
    void sendVertices(const std::vector<Vertex>& vertices, GLenum colorType, GLboolean colorNormalized) {
        const size_t perSlice = sizeof scratch / sizeof(Packed);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Packed)), nullptr,
                     GL_STATIC_DRAW);
        auto* slice = reinterpret_cast<Packed*>(scratch);
        for (size_t first = 0; first < vertices.size(); first += perSlice) {
            const size_t n = std::min(perSlice, vertices.size() - first);
            for (size_t i = 0; i < n; ++i) pack(vertices[first + i], slice[i]);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Packed)),
                            static_cast<GLsizeiptr>(n * sizeof(Packed)), slice);
        }
        const auto stride = static_cast<GLsizei>(sizeof(Packed));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Packed, position)));
        glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Packed, normal)));
        glVertexAttribPointer(2, 4, colorType, colorNormalized, stride,
                              reinterpret_cast<void*>(offsetof(Packed, color)));
    }

    // Makes the GPU copy current; false for a mesh with nothing to draw.
    bool upload(Mesh& mesh) {
        Mesh::Gpu& g = mesh.gpu();
        if (g.context != context) g = Mesh::Gpu{};
        if (g.vao && g.uploadedVersion == mesh.version()) return g.indexCount > 0;
        if (mesh.dataReleased()) {
            // Only the old context had it (or it was never uploaded): there is nothing left to send.
            g.context = context;
            if (g.uploadedVersion != mesh.version()) {
                log::errorf("renderer: mesh '{}' let its geometry go and cannot be uploaded again",
                            mesh.name());
                g.uploadedVersion = mesh.version();
            }
            return false;
        }
        const MeshData& d = mesh.data();
        if (!g.vao) {
            g.context = context;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glEnableVertexAttribArray(2);
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(kInstanceAttribute + i);
                glVertexAttribDivisor(kInstanceAttribute + i, 1);
            }
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        if (narrowColours(d.vertices))
            sendVertices<GpuVertex>(d.vertices, GL_UNSIGNED_SHORT, GL_TRUE);
        else
            sendVertices<GpuVertexWide>(d.vertices, GL_FLOAT, GL_FALSE);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int32_t>(d.indices.size());
        g.uploadedVersion = mesh.version();
        mesh.uploaded();
        return g.indexCount > 0;
    }

    // Whether the box is in view, and if so where it goes in the draw order.
    static bool inView(const Material* mat, const glm::mat4& model, const Bounds& local,
                       const Frustum& frustum, const Frustum& viewFrustum, const glm::mat4& view,
                       const glm::vec3& eye, float& depth) {
        const Bounds box = local.transformed(model);
        if (isCurved(mat->shader())) {
            // Test where the bend draws the box, so bent objects neither pop in nor vanish.
            const Bounds bent = bentViewBox(box, view, glm::vec2(mat->getVector("_QOffset")));
            if (!viewFrustum.intersects(bent)) return false;
            depth = bent.center.z;
        } else {
            if (!frustum.intersects(box)) return false;
            depth = glm::vec3(view * glm::vec4(box.center, 1.0f)).z;
        }
        // Opaque things go nearest first by straight distance, so that of two boxes side by side at
        // one depth the one nearer the camera's line (the shop fronts before the yards) draws first.
        if (!mat->transparent()) depth = glm::length(box.center - eye);
        return true;
    }

    void add(const Material* mat, Mesh* mesh, Range range, const glm::mat4& model, float depth, bool fog) {
        (mat->transparent() ? transparent : opaque)
            .push_back({programKey(*mat, *mesh, fog), mat, mesh, range, model, depth});
    }

    // The sections of one renderer that draw this frame. Neighbours in the index list go out as one
    // range, so a street tile costs a call per run of visible chunks of a level rather than one per
    // chunk; the depth of a run is its nearest section's. Transparent sections stay apart, each
    // sorted back to front on its own.
    void addSections(const Material* mat, Mesh* mesh, const glm::mat4& model, const Frustum& frustum,
                     const Frustum& viewFrustum, const glm::mat4& view, const glm::vec3& eye, bool fog,
                     RenderStats& stats) {
        const bool merge = mergeSections && !mat->transparent();
        Range run;
        float runDepth = 0.0f;
        for (const MeshSection& s : mesh->sections()) {
            if (s.indexCount == 0) continue;
            // The level of detail goes by the straight distance, so the two levels of one chunk,
            // which share a box, always agree on which of them draws.
            const float distance = distanceTo(s.bounds.transformed(model), eye);
            if (distance < s.minDistance || distance >= s.maxDistance) continue;
            float depth;
            if (!inView(mat, model, s.bounds, frustum, viewFrustum, view, eye, depth)) {
                ++stats.culled;
                continue;
            }
            if (merge && run.count && run.first + run.count == s.firstIndex) {
                run.count += s.indexCount;
                runDepth = std::min(runDepth, depth);
                continue;
            }
            if (run.count) add(mat, mesh, run, model, runDepth, fog);
            run = {s.firstIndex, s.indexCount};
            runDepth = depth;
        }
        if (run.count) add(mat, mesh, run, model, runDepth, fog);
    }

    void collect(const Frustum& frustum, const Frustum& viewFrustum, const glm::mat4& view,
                 const glm::vec3& eye, RenderStats& stats) {
        opaque.clear(), transparent.clear();
        const bool fog = registry->settings.fog;
        for (MeshRenderer* r : registry->renderers.items()) {
            if (!r->enabledForDraw || !r->sharedMesh || !r->sharedMaterial ||
                r->sharedMesh->indexCount() == 0)
                continue;
            const Material* mat = r->sharedMaterial.get();
            Mesh* mesh = r->sharedMesh.get();
            const glm::mat4& model = r->transform().localToWorldMatrix();
            if (!mesh->sections().empty()) {
                addSections(mat, mesh, model, frustum, viewFrustum, view, eye, fog, stats);
                continue;
            }
            float depth;
            if (inView(mat, model, mesh->bounds(), frustum, viewFrustum, view, eye, depth))
                add(mat, mesh, {0, static_cast<uint32_t>(mesh->indexCount())}, model, depth, fog);
            else
                ++stats.culled;
        }
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
            if (a.program != b.program) return a.program < b.program;
            if (a.material != b.material) return a.material < b.material;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.range.first != b.range.first) return a.range.first < b.range.first;
            return a.range.count < b.range.count;
        });
        std::sort(transparent.begin(), transparent.end(),
                  [](const Item& a, const Item& b) { return a.depth > b.depth; });
    }

    // Fills the instance array (model-view matrices, so the GPU does one product less per vertex)
    // and the groups for both lists, then uploads the matrices once.
    void batch(const glm::mat4& view) {
        instances.clear(), groups.clear();
        for (const std::vector<Item>* list : {&opaque, &transparent}) {
            for (size_t i = 0; i < list->size(); ++i) {
                const Item& it = (*list)[i];
                if (i == 0 || !sameBatch((*list)[i - 1], it))
                    groups.push_back(
                        {it.program, it.material, it.mesh, it.range, instances.size(), 0, it.depth});
                instances.push_back(view * it.model);
                ++groups.back().count;
                groups.back().depth = std::min(groups.back().depth, it.depth);
            }
            if (list == &opaque) opaqueGroups = groups.size();
        }
        // Opaque calls nearest first within each program (a program change costs more than a
        // material's two uniforms); the transparent ones keep their back-to-front order.
        std::sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(opaqueGroups),
                  [](const Group& a, const Group& b) {
                      if (a.program != b.program) return a.program < b.program;
                      return a.depth < b.depth;
                  });
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const size_t bytes = instances.size() * sizeof(glm::mat4);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphaning keeps the driver from waiting on last frame's draws.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    // The camera pass's shared values; each program takes them when first bound in the pass.
    void setFrameUniforms(const glm::mat4& view, const glm::mat4& projection) {
        ++pass;
        frameProjection = projection;
        frameLightDirection = glm::vec3(0.0f, -1.0f, 0.0f), frameLightColor = glm::vec3(0.0f);
        if (!registry->lights.items().empty()) {
            const Light* l = registry->lights.items().front();
            frameLightDirection = glm::mat3(view) * l->direction();
            frameLightColor = l->color * l->intensity;
        }
    }

    void bindProgram(MeshProgram& p) {
        glUseProgram(p.id);
        if (p.pass == pass) return;
        p.pass = pass;
        const RenderSettings& rs = registry->settings;
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(frameProjection));
        glUniform3fv(p.lightDirection, 1, glm::value_ptr(frameLightDirection));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(frameLightColor));
        glUniform3fv(p.ambient, 1, glm::value_ptr(rs.ambientLight));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(rs.fogColor));
        glUniform2f(p.fog, rs.fogStartDistance, rs.fogEndDistance);
    }

    void drawGroups(RenderStats& stats) {
        int current = -1;
        const Material* lastMaterial = nullptr;
        int cullState = -1, blendState = -1;
        for (const Group& g : groups) {
            MeshProgram* found = program(g.program);
            if (!found || !upload(*g.mesh)) continue;
            MeshProgram& p = *found;
            const Material& m = *g.material;
            if (g.program != current) {
                current = g.program;
                bindProgram(p);
                lastMaterial = nullptr;
            }
            if (&m != lastMaterial) {
                lastMaterial = &m;
                glUniform4fv(p.color, 1, glm::value_ptr(m.color()));
                if (p.qOffset >= 0) glUniform4fv(p.qOffset, 1, glm::value_ptr(m.getVector("_QOffset")));
            }
            const int cull = m.doubleSided() ? 0 : 1;
            if (cull != cullState) {
                cullState = cull;
                cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            const int blend = m.transparent() ? 1 : 0;
            if (blend != blendState) {
                blendState = blend;
                if (blend) {
                    glEnable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            glBindVertexArray(g.mesh->gpu().vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            for (GLuint i = 0; i < 4; ++i)
                glVertexAttribPointer(
                    kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                    reinterpret_cast<void*>(g.first * sizeof(glm::mat4) + i * sizeof(glm::vec4)));
            // Indices edited in place since the sections were set: draw nothing past the end.
            if (uint64_t{g.range.first} + g.range.count > static_cast<uint64_t>(g.mesh->gpu().indexCount))
                continue;
            const auto indexCount = static_cast<GLsizei>(g.range.count);
            const size_t firstIndex = g.range.first;
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)), g.count);
            ++stats.drawCalls;
            stats.instances += g.count;
            stats.triangles += static_cast<int64_t>(indexCount / 3) * g.count;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Every live particle of every enabled effect in one instanced, blended draw.
    void drawParticles(Engine& engine, const Frustum& frustum, const glm::mat4& view,
                       const glm::mat4& projection, RenderStats& stats) {
        const auto* system = engine.services().get<ParticleEffectSystem>();
        if (!system) return;
        billboards.clear();
        for (const ParticleEffect* effect : system->effects())
            for (const Particle& p : effect->particles())
                if (frustum.intersects({p.position, glm::vec3(p.size * 0.5f)}))
                    billboards.push_back({glm::vec4(p.position, p.size), p.color});
        if (billboards.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
        const size_t bytes = billboards.size() * sizeof(Billboard);
        if (bytes > billboardCapacity) billboardCapacity = std::max(bytes, billboardCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), billboards.data());
        glUseProgram(billboardProgram);
        glUniformMatrix4fv(billboardView, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(billboardProjection, 1, GL_FALSE, glm::value_ptr(projection));
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBindVertexArray(billboardVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards.size()));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        ++stats.drawCalls;
        stats.instances += static_cast<int>(billboards.size());
        stats.triangles += static_cast<int64_t>(billboards.size()) * 2;
    }
};

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() {
    impl_->destroy();
}

void RenderSystem::render(Engine& engine) {
    drawFrame(engine);
}

bool RenderSystem::upload(Mesh& mesh) {
    if (!impl_->init()) return false;
    const bool drawable = impl_->upload(mesh);
    glBindVertexArray(0);
    return drawable;
}

void RenderSystem::setMergeSections(bool on) {
    impl_->mergeSections = on;
}

void RenderSystem::shutdown(Engine&) {
    impl_->destroy();
}

void RenderSystem::drawFrame(Engine& engine) {
    stats_ = RenderStats{};
    if (!impl_->init()) return;
    Impl& im = *impl_;
    im.deleteReleased();

    glViewport(0, 0, Screen::width(), Screen::height());
    // The widget pass of the previous frame may leave a scissor box, which would clip the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);

    im.registry = &RenderRegistry::of(engine);
    const std::vector<Camera*>& cameras = im.registry->cameras.items();
    im.cameras.assign(cameras.begin(), cameras.end());
    // Insertion sort: stable like the enable order, and unlike std::stable_sort it never allocates.
    for (size_t i = 1; i < im.cameras.size(); ++i)
        for (size_t j = i; j > 0 && im.cameras[j]->depth < im.cameras[j - 1]->depth; --j)
            std::swap(im.cameras[j], im.cameras[j - 1]);
    if (im.cameras.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    bool first = true;
    for (Camera* camera : im.cameras) {
        if (camera->clearColor || first) {
            const glm::vec4& c = camera->backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        first = false;
        const glm::mat4 view = camera->viewMatrix();
        const glm::mat4 projection = camera->projectionMatrix();
        const Frustum frustum = Frustum::fromMatrix(projection * view);
        const Frustum viewFrustum = Frustum::fromMatrix(projection);
        const glm::vec3 eye = camera->transform().position();
        im.collect(frustum, viewFrustum, view, eye, stats_);
        im.batch(view);
        im.setFrameUniforms(view, projection);
        im.drawGroups(stats_);
        im.drawParticles(engine, frustum, view, projection, stats_);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace kv
