// Base class of every game class: lifecycle callbacks, contact callbacks, routines and delayed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace kv {

class Engine;
class GameObject;
class Transform;
class Time;
class Collider;
struct Collision;

// Which lifecycle callbacks a component type overrides; found at compile time so that
// components without an Update never cost a call.
enum CallbackBits : uint32_t {
    kUpdate = 1u << 0,
    kLateUpdate = 1u << 1,
    kFixedUpdate = 1u << 2,
    kOnGUI = 1u << 3,
};

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    // Lifecycle, in the order the engine calls them. Overrides must stay public.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts, dispatched on the main thread after each fixed step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Awake has run, the component is enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Starts a routine; its first step runs before this returns. It ends when it returns, when
    // stopped, or when this component's object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Named delayed calls in scaled time. They still run while this component is disabled and
    // end with it; a negative or zero repeat rate means once.
    void invoke(std::string_view name, float delaySeconds, std::function<void()> call);
    void invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                         std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool listed_ = false;  // in the engine's per-callback lists (from its first enable on)
    bool destroyPending_ = false;
    bool measuredApart_ = false;
    const void* typeTag_ = nullptr;  // &componentTypeTag<its own type>  // its callbacks' time is not the
                                     // game's (Engine::measureApart)
    uint32_t listPlace_[4] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};  // per callback bit
};

// One address per component type, the same in every file (an inline variable): addComponent<T>
// stamps it on the component, so asking an object for a final type is a pointer compare instead
// of a dynamic_cast, whose misses compare type names as strings.
template <typename T>
inline const char componentTypeTag = 0;

template <typename T>
constexpr uint32_t callbackMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) mask |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        mask |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        mask |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), decltype(&Component::OnGUI)>) mask |= kOnGUI;
    return mask;
}

}  // namespace kv
