// Pool of template copies keyed by template name.
#include "platform/core/object_pool.h"

#include <functional>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv {

GameObject* ObjectPool::build(const std::string& templateName, const glm::vec3& position,
                              const glm::quat& rotation, Transform* parent) {
    GameObject* made = engine_->instantiate(templateName, position, rotation, parent);
    if (!made) return nullptr;
    ++created_;
    Member member{templateName, {}};
    std::function<void(GameObject&)> snapshot = [&](GameObject& o) {
        const Transform& t = o.transform();
        member.initial.push_back(
            {Ref<GameObject>(&o), o.activeSelf(), t.localPosition(), t.localRotation(), t.localScale()});
        for (Transform* child : t.children()) snapshot(child->gameObject());
    };
    snapshot(*made);
    members_[made->objectId().index] = std::move(member);
    return made;
}

void ObjectPool::restore(Member& member) {
    // Children first, the root last, so that OnEnable sees the whole copy as it was built. The
    // root's pose comes from the spawn call, but its scale is put back like the rest.
    for (size_t i = member.initial.size(); i-- > 1;) {
        NodeState& s = member.initial[i];
        GameObject* node = s.node.get();
        if (!node) continue;
        node->transform().setLocalPosition(s.position);
        node->transform().setLocalRotation(s.rotation);
        node->transform().setLocalScale(s.scale);
        node->setActive(s.active);
    }
    if (GameObject* root = member.initial[0].node.get())
        root->transform().setLocalScale(member.initial[0].scale);
}

GameObject* ObjectPool::spawn(const std::string& templateName, const glm::vec3& position,
                              const glm::quat& rotation, Transform* parent) {
    GameObject* object = nullptr;
    auto& idle = idle_[templateName];
    while (!idle.empty() && !object) {
        object = idle.back().get();
        idle.pop_back();
    }
    if (object) {
        auto it = members_.find(object->objectId().index);
        if (it != members_.end()) restore(it->second);
        // A reused copy goes where a new one would: under `parent`, or at the root without one.
        object->transform().setParent(parent, false);
    } else {
        // Built at its pose, so that Awake and OnEnable see where it is.
        object = build(templateName, position, rotation, parent);
        if (!object) return nullptr;
    }
    object->transform().setPosition(position);
    object->transform().setRotation(rotation);
    object->setActive(true);
    return object;
}

void ObjectPool::despawn(GameObject* object) {
    if (!object) return;
    auto it = members_.find(object->objectId().index);
    if (it == members_.end() || it->second.initial.empty() || it->second.initial[0].node.get() != object)
        return;
    if (!object->activeSelf()) {
        auto& idle = idle_[it->second.templateName];
        for (const auto& r : idle)
            if (r.get() == object) return;  // already returned
    }
    object->setActive(false);
    idle_[it->second.templateName].push_back(Ref<GameObject>(object));
}

void ObjectPool::prewarm(const std::string& templateName, int count) {
    for (int i = 0; i < count; ++i)
        if (GameObject* made = build(templateName, {}, {1, 0, 0, 0}, nullptr)) {
            made->setActive(false);
            idle_[templateName].push_back(Ref<GameObject>(made));
        }
}

int ObjectPool::idleCount(const std::string& templateName) const {
    auto it = idle_.find(templateName);
    if (it == idle_.end()) return 0;
    int n = 0;
    for (const auto& r : it->second)
        if (r.get()) ++n;
    return n;
}

void ObjectPool::clear() {
    idle_.clear();
    members_.clear();
}

}  // namespace kv
