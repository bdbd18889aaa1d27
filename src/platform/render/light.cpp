// Lights and the global render settings.
#include "platform/render/light.h"

#include "platform/core/transform.h"
#include "platform/render/render_registry.h"

namespace kv {

Light::~Light() {
    leaveList();
}
void Light::OnEnable() {
    registry_ = &RenderRegistry::of(engine());
    registry_->lights.add(this);
}
void Light::OnDisable() {
    leaveList();
}
void Light::OnDestroy() {
    leaveList();
}

// Safe to repeat: registry_ is null after the first call, so disabling, destroying and destructing
// may follow one another.
void Light::leaveList() {
    if (registry_) registry_->lights.remove(this);
    registry_ = nullptr;
}

const std::vector<Light*>& Light::allLights(Engine& engine) {
    return RenderRegistry::of(engine).lights.items();
}

glm::vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

RenderSettings& RenderSettings::of(Engine& engine) {
    return RenderRegistry::of(engine).settings;
}

void RenderSettings::reset(Engine& engine) {
    // Overwrites the engine's settings in place, so references obtained earlier from of() stay
    // valid and read the defaults.
    of(engine) = RenderSettings{};
}

}  // namespace kv
