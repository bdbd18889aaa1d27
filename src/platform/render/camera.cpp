// Camera matrices (left-handed: the camera looks along +Z) and the list of enabled cameras.
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/render/render_registry.h"
#include "platform/render/screen.h"

namespace kv {

Camera::~Camera() {
    leaveList();
}
void Camera::OnEnable() {
    registry_ = &RenderRegistry::of(engine());
    registry_->cameras.add(this);
}
void Camera::OnDisable() {
    leaveList();
}
void Camera::OnDestroy() {
    leaveList();
}

// Clears registry_ after removing, so OnDisable, OnDestroy and the destructor can each call this
// in turn: the first call unlists the camera and later ones do nothing.
void Camera::leaveList() {
    if (registry_) registry_->cameras.remove(this);
    registry_ = nullptr;
}

// Hands out a reference to the registry's own list, so enabling or disabling a camera while
// looping over it changes the list being walked.
const std::vector<Camera*>& Camera::allCameras(Engine& engine) {
    return RenderRegistry::of(engine).cameras.items();
}

Camera* Camera::main(Engine& engine) {
    const std::vector<Camera*>& cameras = allCameras(engine);
    for (Camera* c : cameras)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const {
    return Screen::aspect();
}

glm::mat4 Camera::viewMatrix() const {
    // Scale of the camera's object does not stretch the picture.
    const Transform& t = transform();
    // Rotation applies first, then translation; the inverse turns this camera-to-world pose into
    // world-to-camera.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    // Left-handed with clip z in -w..w, which Frustum::fromMatrix and the -1 and 1 depths in
    // screenPointToRay both depend on.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Frustum Camera::frustum() const {
    return Frustum::fromMatrix(viewProjectionMatrix());
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // Behind the camera w is negative; dividing by |w| keeps the side of the screen sensible.
    const float w = std::abs(clip.w) > 1e-12f ? std::abs(clip.w) : 1e-12f;
    // Maps -1..1 to 0..width: on a 1920-pixel screen, 0.5 becomes 0.75 * 1920 = 1440.
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::width());
    const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::height());
    return {x, y, view.z};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
    const float nx = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    // Unprojects the pixel at the near and far planes. The inverse projection leaves w different
    // from 1, so both points need the divide before they are subtracted; the ray starts on the
    // near plane, not at the eye.
    glm::vec4 nearPoint = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& s) const {
    // The ray's direction is not the camera's forward off-centre; scale to the requested depth.
    const Ray ray = screenPointToRay(glm::vec2(s));
    const glm::vec3 forward = transform().forward();
    const glm::vec3 eye = transform().position();
    const float along = glm::dot(ray.direction, forward);
    // A ray almost perpendicular to forward never gains depth, and dividing by along would blow
    // up.
    if (std::abs(along) < 1e-6f) return ray.origin;
    // The origin is already some depth ahead of the eye, so only the rest is travelled: for depth
    // 10, origin depth 0.3 and along 0.97, t = 9.7 / 0.97 = 10.
    const float t = (s.z - glm::dot(ray.origin - eye, forward)) / along;
    return ray.getPoint(t);
}

}  // namespace kv
