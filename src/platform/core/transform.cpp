// Transform maths. World matrices are rebuilt lazily: a change marks the subtree dirty.
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/game_object.h"

namespace kv {

// Stores each pose relative to the parent and works out world values on request by going up the
// parent chain. World setters convert their input to local values and pass through the local
// setters, which mark the cached matrix of the whole subtree stale. The early return relies on one
// rule: below a dirty transform everything is dirty, which holds because rebuilding a matrix
// rebuilds its ancestors first.
void Transform::markDirty() {
    if (dirty_) return;  // descendants are dirty already whenever this one is
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Repeated products drift from unit length, and the matrix built from this quaternion assumes
    // a unit one.
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}

// toEuler inverts exactly this product, so the two orders must change together.
glm::quat Transform::fromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// fmod keeps the sign, so -90 becomes 270. Values a hair below 360 snap to 0, so rounding noise
// around zero does not read as a full turn.
static float wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    if (a >= 359.9995) a = 0.0;
    return static_cast<float>(a);
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
    // Inverse of Y * X * Z, read from the rotation matrix's columns in double precision. The pitch
    // comes from atan2 rather than asin, which loses most of its digits near +-90 degrees.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    const double sx = -m[2][1];
    // This root is never negative, so pitch stays within -90 to 90 before wrapping. Angles of
    // (100, 0, 0) therefore read back as (80, 180, 180), the same rotation.
    const double cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    const double x = std::atan2(sx, cx);
    double y, z;
    if (cx > 1e-5) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // With pitch 90, yaw 30 and roll 10, only the difference of yaw and roll shows in the
        // matrix, so the result is (90, 20, 0).
        z = 0.0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(fromEuler(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        // A point is scaled, then rotated, then moved, and only then taken through the parent. The
        // recursive call cleans every dirty ancestor on the way.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::setPosition(const glm::vec3& world) {
    // The parent's matrix has to be invertible, so no axis scale above this transform may be zero.
    if (parent_)
        setLocalPosition(glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(world, 1.0f)));
    else
        setLocalPosition(world);
}

// Composed from quaternions rather than taken from the matrix, so scale never leaks into the
// rotation.
glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const {
    return toEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(fromEuler(degrees));
}

// Multiplies per axis and ignores rotation between levels: under a parent scaled (2, 1, 1), a
// child turned 90 degrees about Y still reports 2 on x.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // The delta follows the object's own axes but is measured in world units, as scale is not
    // applied.
    if (space == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = fromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, below, about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    const glm::vec3 d = glm::normalize(dir);
    // Looking along worldUp leaves no side to call right; keep the roll the object has, or, when it
    // already looks that way too, tip it over its right axis like a head tilting back.
    glm::vec3 up = worldUp;
    if (glm::length(glm::cross(up, d)) < 1e-4f) up = this->up();
    if (glm::length(glm::cross(up, d)) < 1e-4f) up = -forward();
    // quatLookAtLH points +Z along dir, matching our +Z-forward convention.
    setRotation(glm::quatLookAtLH(d, up));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Keeps the order of the remaining siblings, which siblingIndex and find depend on.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    // The world pose is read before detaching, while the old parent still contributes to it.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // A set flag would make markDirty return at once; clearing it lets the mark reach the
    // children.
    dirty_ = false;
    markDirty();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Undoes the new parent's scale per axis: world scale 2 under a parent of scale 4 becomes
        // local 0.5.
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        setLocalScale(worldScale / parentScale);
    }
    owner_->hierarchyChanged();
}

Transform* Transform::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A failed branch does not end the search: for "a/b" with two children named "a", the
        // second is tried when the first has no "b".
        if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform itself, so it counts as its own child.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    // A root answers 0, just as a first child does.
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace kv
