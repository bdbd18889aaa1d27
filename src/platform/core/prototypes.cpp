// Prototypes live in a scene of their own that the engine never updates or searches.
#include "platform/core/prototypes.h"

#include "platform/core/engine.h"

namespace kv {

Prototypes::Prototypes(Engine& engine)
    : engine_(&engine), holder_(std::make_unique<Scene>(engine, "Prototypes", -1)) {}

Prototypes::~Prototypes() = default;

Prototypes& Prototypes::of(Engine& engine) {
    if (Prototypes* existing = engine.services().get<Prototypes>()) return *existing;
    return engine.services().provide(std::make_unique<Prototypes>(engine));
}

GameObject* Prototypes::get(std::string_view templateName) {
    if (auto it = built_.find(templateName); it != built_.end())
        if (GameObject* cached = it->second.get()) return cached;
    const std::string key(templateName);
    const TemplateBuilder* builder = engine_->templates().find(templateName);
    if (!builder) return nullptr;
    // Inactive from the start, so nothing the builder adds ever wakes.
    engine_->beginBuild();
    GameObject* root = holder_->createObject(key);
    root->setActive(false);
    (*builder)(*root);
    root->setActive(false);
    engine_->endBuild();
    built_[key] = Ref<GameObject>(root);
    return root;
}

void Prototypes::clear() {
    built_.clear();
    holder_ = std::make_unique<Scene>(*engine_, "Prototypes", -1);
}

}  // namespace kv
