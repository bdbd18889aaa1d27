// The renderer: draws every camera's view of the enabled mesh renderers (instanced by mesh and
// material), then live particles as billboards. Runs in the engine's render hook, so never headless.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/engine_system.h"

namespace kv {

class Mesh;

struct RenderStats {
    int drawCalls = 0;      // glDraw* calls in the last frame
    int instances = 0;      // objects drawn in the last frame
    int64_t triangles = 0;  // triangles drawn in the last frame
    int culled = 0;         // renderers skipped by the frustum test in the last frame
};

class RenderSystem : public EngineSystem {
  public:
    RenderSystem();
    ~RenderSystem() override;

    // Draws the frame into the current GL context (made by the window).
    void render(Engine& engine) override;
    void shutdown(Engine& engine) override;

    // Draws once into the current context outside the engine's loop (tests).
    void drawFrame(Engine& engine);
    const RenderStats& stats() const { return stats_; }
    // Makes the GPU copy of a mesh now rather than at its first draw (a mesh that lets its CPU copy
    // go after upload lets it go at once). False without a current context or anything to draw.
    bool upload(Mesh& mesh);
    // Whether neighbouring visible sections of a mesh go out as one call (the default). Off, each
    // section is a call of its own: the same picture, for tests and side-by-side measurements.
    void setMergeSections(bool on);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace kv
