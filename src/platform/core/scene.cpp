// Scene ownership of objects; the engine does the waking and the destroying.
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kv {

// Owns its objects through one list of unique pointers, appended to as they are made. Ownership of
// an object can be handed out by take and received by adopt, and its address stays the same
// throughout, so raw pointers to it survive the move.
Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*engine_, *this, std::move(name)));
    GameObject* made = objects_.back().get();
    ++engine_->objectsCreated_;
    if (parent) made->transform().setParent(&parent->transform(), false);
    return made;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

// Returns null when this scene does not own the object; otherwise the rest keep their order.
std::unique_ptr<GameObject> Scene::take(GameObject* object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(*it);
    objects_.erase(it);
    return taken;
}

// Moves this one object only; its transform children need their own call. The back pointer changes
// along with the owner.
void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

}  // namespace kv
