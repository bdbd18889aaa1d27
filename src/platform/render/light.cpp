// Lights and the global render settings.
#include "platform/render/light.h"

#include "platform/core/transform.h"
#include "platform/render/live_list.h"

namespace kv {
namespace {
LiveList<Light>& lights() {
    static LiveList<Light> list;
    return list;
}
}  // namespace

Light::~Light() {
    lights().remove(this);
}
void Light::OnEnable() {
    lights().add(this);
}
void Light::OnDisable() {
    lights().remove(this);
}
void Light::OnDestroy() {
    lights().remove(this);
}

const std::vector<Light*>& Light::allLights() {
    return lights().items();
}

glm::vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::reset() {
    current() = RenderSettings{};
}

}  // namespace kv
