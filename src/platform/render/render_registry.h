// One engine's cameras, lights and mesh renderers, and its global look: what the renderer draws
// and the visibility test looks through, kept per engine so two engines in a process never see
// each other's objects.
#pragma once

#include "platform/render/light.h"
#include "platform/render/live_list.h"

namespace kv {

class Camera;
class Engine;
class MeshRenderer;

struct RenderRegistry {
    LiveList<Camera> cameras;          // enabled cameras on active objects, in enable order
    LiveList<Light> lights;            // enabled lights on active objects, in enable order
    SlotList<MeshRenderer> renderers;  // enabled renderers on active objects, in no order
    RenderSettings settings;

    // The engine's registry, made on first use and kept in its services.
    static RenderRegistry& of(Engine& engine);
};

}  // namespace kv
