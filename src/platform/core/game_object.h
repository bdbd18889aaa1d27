// A scene object: name, tag, active flag, transform and the components it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kv {

// Ties a node of the scene tree to the components it owns. addComponent hands a new component to
// attach, which sets its owner and callback mask, stores it, then tells the engine. The component
// searches run over components_ and the transform's child or parent links, matching by
// dynamic_cast. Activity is two flags: the object's own, and an effective one that also needs the
// parent's to be on and is recomputed down the tree.
class Engine;
class Scene;

class GameObject : public Object {
  public:
    // Made only by Scene::createObject and the engine's instantiate.
    GameObject(Engine& engine, Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Changes the own flag; components below whose active-in-hierarchy changes get
    // OnEnable / OnDisable, and deactivated ones lose their routines.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    Scene& scene() const { return *scene_; }
    bool isDestroyPending() const { return destroyPending_; }

    // Attaches a new component. Inside a scene or template build its Awake waits until the
    // build is finished, so the builder can set fields first.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = made.get();
        made->typeTag_ = &componentTypeTag<T>;
        attach(std::move(made), callbackMaskOf<T>());
        return raw;
    }

    template <typename T>
    T* getComponent() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final type: the tag says it all.
            for (const auto& c : components_)
                if (c->typeTag_ == &componentTypeTag<T> && !c->destroyPending_)
                    return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components_)
                if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_) return typed;
        }
        return nullptr;
    }

    // Changes whenever a component is added to this object or starts being destroyed, so what
    // was looked up among its components can be kept until then.
    uint32_t componentsVersion() const { return componentsVersion_; }

    // Depth first, own components before the children's. An inactive object is skipped, yet its
    // children are still walked.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* own = getComponent<T>()) return own;
        for (Transform* child : transform_.children())
            if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

    // Appends in the same order without clearing out, so a reused vector keeps its earlier
    // entries.
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            for (const auto& c : components_)
                if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_)
                    out.push_back(typed);
        for (Transform* child : transform_.children())
            child->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }

    // Starts with this object itself and climbs to the root, ignoring activity.
    template <typename T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* found = t->gameObject().getComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    void attach(std::unique_ptr<Component> component, uint32_t callbacks);
    void hierarchyChanged();
    // Stops where the effective flag is unchanged. With the parent off, a child whose own flag is
    // on gets true && false = false; the own flag survives, so turning the parent on brings the
    // child back.
    void refreshActiveInHierarchy();

    Engine* engine_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    uint32_t componentsVersion_ = 0;
    Transform transform_;
    // Declared after transform_, so the components are destroyed first and the transform outlives
    // them.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kv
