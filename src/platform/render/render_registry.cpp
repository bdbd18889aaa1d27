// The per-engine render registry, found in the engine's services.
#include "platform/render/render_registry.h"

#include "platform/core/engine.h"

namespace kv {

RenderRegistry& RenderRegistry::of(Engine& engine) {
    return engine.services().getOrProvide<RenderRegistry>();
}

}  // namespace kv
