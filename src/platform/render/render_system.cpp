// Draws each camera's view: opaque renderers grouped by material and mesh into instanced calls,
// then transparent ones back to front. Nothing here allocates once the lists have grown.
#include "platform/render/render_system.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/render/camera.h"
#include "platform/render/curve.h"
#include "platform/render/gpu_release.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/shaders.h"

namespace kv {
namespace {

constexpr int kShaderCount = 4;
constexpr GLuint kInstanceAttribute = 4;

struct MeshProgram {
    GLuint id = 0;
    GLint projection = -1, color = -1, qOffset = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
};

struct Item {
    const Material* material;
    Mesh* mesh;
    glm::mat4 model;
    float depth;  // distance ahead of the camera, for the transparent order
};

struct Billboard {
    glm::vec4 centerSize;
    glm::vec4 color;
};

struct Group {
    const Material* material;
    Mesh* mesh;
    size_t first;  // into the instance array
    int count;
};

bool sameBatch(const Item& a, const Item& b) { return a.material == b.material && a.mesh == b.mesh; }

}  // namespace

struct RenderSystem::Impl {
    bool ready = false;
    bool failed = false;
    uint32_t context = 0;
    MeshProgram programs[kShaderCount];
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    std::vector<Item> opaque, transparent;
    std::vector<glm::mat4> instances;
    std::vector<Group> groups;
    std::vector<Camera*> cameras;
    std::vector<Mesh::Gpu> released;
    GLuint billboardProgram = 0;
    GLint billboardView = -1, billboardProjection = -1;
    GLuint billboardVao = 0, cornerBuffer = 0, billboardBuffer = 0;
    size_t billboardCapacity = 0;
    std::vector<Billboard> billboards;

    bool init() {
        if (gpuContextGeneration() == 0) return false;  // no context is current: nothing to draw into
        if (failed) return false;
        if (ready && context == gpuContextGeneration()) return true;
        // A new context: names of the old one died with it.
        *this = Impl{};
        context = gpuContextGeneration();
        for (int s = 0; s < kShaderCount; ++s) {
            std::string error;
            MeshProgram& p = programs[s];
            p.id = gl::compileMeshProgram(static_cast<Shader>(s), error);
            if (!p.id) {
                log::errorf("renderer: cannot build shader {}: {}", s, error);
                failed = true;
                return false;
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
        glGenBuffers(1, &instanceBuffer);
        std::string error;
        billboardProgram = gl::compileBillboardProgram(error);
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
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(sizeof(glm::vec4)));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
        billboards.reserve(1024);
        opaque.reserve(1024), transparent.reserve(256), instances.reserve(1024), groups.reserve(256);
        ready = true;
        return true;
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

    // Makes the GPU copy current; false for a mesh with nothing to draw.
    bool upload(Mesh& mesh) {
        Mesh::Gpu& g = mesh.gpu();
        if (g.context != context) g = Mesh::Gpu{};
        if (g.vao && g.uploadedVersion == mesh.version()) return g.indexCount > 0;
        const MeshData& d = mesh.data();
        if (!g.vao) {
            g.context = context;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const auto stride = static_cast<GLsizei>(sizeof(Vertex));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(kInstanceAttribute + i);
                glVertexAttribDivisor(kInstanceAttribute + i, 1);
            }
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int32_t>(d.indices.size());
        g.uploadedVersion = mesh.version();
        return g.indexCount > 0;
    }

    void collect(const Frustum& frustum, const glm::mat4& view, RenderStats& stats) {
        opaque.clear(), transparent.clear();
        const glm::mat4 inverseView = glm::inverse(view);
        for (MeshRenderer* r : MeshRenderer::allRenderers()) {
            if (!r->enabledForDraw || !r->sharedMesh || !r->sharedMaterial || r->sharedMesh->data().empty()) continue;
            const Material* mat = r->sharedMaterial.get();
            const glm::mat4& model = r->transform().localToWorldMatrix();
            Bounds box = r->sharedMesh->bounds().transformed(model);
            if (isCurved(mat->shader())) {
                // Test where the bend draws the box, so bent objects neither pop in nor vanish.
                const glm::vec2 q(mat->getVector("_QOffset"));
                const glm::vec3 v = glm::vec3(view * glm::vec4(box.center, 1.0f));
                box.center = glm::vec3(inverseView * glm::vec4(bendViewPosition(v, q), 1.0f));
            }
            if (!frustum.intersects(box)) {
                ++stats.culled;
                continue;
            }
            const float depth = glm::vec3(view * glm::vec4(box.center, 1.0f)).z;
            (mat->transparent() ? transparent : opaque).push_back({mat, r->sharedMesh.get(), model, depth});
        }
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
            if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
            if (a.material != b.material) return a.material < b.material;
            return a.mesh < b.mesh;
        });
        std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    }

    // Fills the instance array (model-view matrices, so the GPU does one product less per vertex)
    // and the groups for both lists, then uploads the matrices once.
    void batch(const glm::mat4& view) {
        instances.clear(), groups.clear();
        for (const std::vector<Item>* list : {&opaque, &transparent})
            for (size_t i = 0; i < list->size(); ++i) {
                const Item& it = (*list)[i];
                if (i == 0 || !sameBatch((*list)[i - 1], it))
                    groups.push_back({it.material, it.mesh, instances.size(), 0});
                instances.push_back(view * it.model);
                ++groups.back().count;
            }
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

    void setFrameUniforms(const glm::mat4& view, const glm::mat4& projection) {
        const RenderSettings& rs = RenderSettings::current();
        glm::vec3 lightDirection(0.0f, -1.0f, 0.0f), lightColor(0.0f);
        if (!Light::allLights().empty()) {
            const Light* l = Light::allLights().front();
            lightDirection = glm::mat3(view) * l->direction();
            lightColor = l->color * l->intensity;
        }
        for (const MeshProgram& p : programs) {
            glUseProgram(p.id);
            glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(projection));
            glUniform3fv(p.lightDirection, 1, glm::value_ptr(lightDirection));
            glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(p.ambient, 1, glm::value_ptr(rs.ambientLight));
            glUniform3fv(p.fogColor, 1, glm::value_ptr(rs.fogColor));
            glUniform3f(p.fog, rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f);
        }
    }

    void drawGroups(RenderStats& stats) {
        const Shader none = static_cast<Shader>(-1);
        Shader current = none;
        const Material* lastMaterial = nullptr;
        int cullState = -1, blendState = -1;
        for (const Group& g : groups) {
            if (!upload(*g.mesh)) continue;
            const Material& m = *g.material;
            const MeshProgram& p = programs[static_cast<int>(m.shader())];
            if (m.shader() != current) {
                current = m.shader();
                glUseProgram(p.id);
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
                glVertexAttribPointer(kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                      reinterpret_cast<void*>(g.first * sizeof(glm::mat4) + i * sizeof(glm::vec4)));
            glDrawElementsInstanced(GL_TRIANGLES, g.mesh->gpu().indexCount, GL_UNSIGNED_INT, nullptr, g.count);
            ++stats.drawCalls;
            stats.instances += g.count;
            stats.triangles += static_cast<int64_t>(g.mesh->gpu().indexCount / 3) * g.count;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Every live particle of every enabled effect in one instanced, blended draw.
    void drawParticles(Engine& engine, const Frustum& frustum, const glm::mat4& view, const glm::mat4& projection,
                       RenderStats& stats) {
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

RenderSystem::~RenderSystem() { impl_->destroy(); }

void RenderSystem::render(Engine& engine) { drawFrame(engine); }

void RenderSystem::shutdown(Engine&) { impl_->destroy(); }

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

    im.cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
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
        im.collect(frustum, view, stats_);
        im.batch(view);
        im.setFrameUniforms(view, projection);
        im.drawGroups(stats_);
        im.drawParticles(engine, frustum, view, projection, stats_);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace kv
