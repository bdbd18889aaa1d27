// Scene objects: activity propagation down the hierarchy and component attachment.
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace kv {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // The engine has already unlinked parents and children that are going with this object.
    transform_.detachFromParent();
    for (Transform* child : transform_.children_) child->parent_ = nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::hierarchyChanged() {
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_->objectActivityChanged(*this, !now);
    // Children may be re-parented or destroyed by callbacks; walk a stable index range.
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject().refreshActiveInHierarchy();
}

void GameObject::attach(std::unique_ptr<Component> component, uint32_t callbacks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.callbacks_ = callbacks;
    ++componentsVersion_;
    components_.push_back(std::move(component));
    engine_->componentAttached(c);
}

}  // namespace kv
