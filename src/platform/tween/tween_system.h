// Tweens of scene objects (position, rotation, scale, look-at, paths) and of plain values, updated
// once per frame after the components' Update. A tween belongs to one scene object: it ends silently
// when that object is destroyed, and can be paused, resumed or cancelled with the object's other tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace kv {

class Engine;
class GameObject;
class TweenSystem;

struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a tween
    bool operator==(const TweenId&) const = default;
};

// A handle to one tween; every call on a finished or cancelled tween does nothing.
class Tween {
  public:
    Tween() = default;
    Tween(TweenSystem* system, TweenId id) : system_(system), id_(id) {}

    // Settings, best made right after the tween is started (before its first update).
    Tween& setEase(Ease ease);
    // Seconds before the tween starts moving; the start value is taken when the delay ends.
    Tween& setDelay(float seconds);
    // Runs once after the final value has been applied; not run when cancelled or when the object dies.
    Tween& setOnComplete(std::function<void()> onComplete);
    // Real (unscaled) time instead of scaled time, so a time scale of 0 does not hold it.
    Tween& setUnscaledTime(bool unscaled = true);

    bool isActive() const;
    bool isPaused() const;
    void pause();
    void resume();
    void cancel();
    TweenId id() const { return id_; }

  private:
    TweenSystem* system_ = nullptr;
    TweenId id_;
};

class TweenSystem : public EngineSystem {
  public:
    // Room for `capacity` tweens at once without allocating; more grow the pool.
    explicit TweenSystem(Engine& engine, size_t capacity = 256);
    ~TweenSystem() override;

    // Object tweens. The start value is read when the tween starts moving (after any delay).
    // A duration of 0 or less ends at the next update with the final value.
    Tween moveLocal(GameObject& object, const glm::vec3& to, float seconds);
    Tween move(GameObject& object, const glm::vec3& worldTo, float seconds);
    Tween rotateLocal(GameObject& object, const glm::quat& to, float seconds);
    Tween rotate(GameObject& object, const glm::quat& worldTo, float seconds);
    // Turns the object until its forward (+Z) axis points at the world point, with worldUp as up;
    // the direction is taken afresh each update, so a moving object still ends facing the point.
    Tween lookAt(GameObject& object, const glm::vec3& worldPoint, float seconds,
                 const glm::vec3& worldUp = {0, 1, 0});
    Tween scaleLocal(GameObject& object, const glm::vec3& to, float seconds);
    // Local position through the points in straight segments at constant speed, without turning.
    // Fewer than one point: no tween (an inactive handle).
    Tween moveLocalPath(GameObject& object, std::span<const glm::vec3> points, float seconds);
    // Plain values; `onValue` gets each update's value, the final one exactly. `owner` decides the
    // tween's life (it ends with the object) and lets it be paused with the object's other tweens.
    Tween value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> onValue);
    Tween valueInt(GameObject& owner, int from, int to, float seconds, std::function<void(int)> onValue);
    // Only a completion call after `seconds`.
    Tween delayedCall(GameObject& owner, float seconds, std::function<void()> call);

    // Every tween of one object.
    void pauseAll(const GameObject& object);
    void resumeAll(const GameObject& object);
    void cancelAll(const GameObject& object);
    bool isTweening(const GameObject& object) const;
    // Every tween.
    void pauseAll();
    void resumeAll();
    void cancelAll();
    int activeCount() const { return active_; }

    void update(Engine& engine) override;
    void shutdown(Engine& engine) override { cancelAll(); }

    // Used by Tween handles.
    bool isActive(TweenId id) const;
    bool isPaused(TweenId id) const;
    void setPaused(TweenId id, bool paused);
    void cancel(TweenId id);
    void setEase(TweenId id, Ease ease);
    void setDelay(TweenId id, float seconds);
    void setOnComplete(TweenId id, std::function<void()> onComplete);
    void setUnscaledTime(TweenId id, bool unscaled);

  private:
    enum class Kind : uint8_t {
        MoveLocal,
        Move,
        RotateLocal,
        Rotate,
        LookAt,
        ScaleLocal,
        Path,
        Value,
        ValueInt,
        Call
    };
    struct Slot {
        uint32_t generation = 1;
        bool live = false;
        bool started = false;  // delay over and start value taken
        bool paused = false;
        bool unscaled = false;
        bool clockPending = false;  // made inside a fixed step: its clock starts at this frame's update
        Kind kind = Kind::Value;
        Ease ease = Ease::Linear;
        Ref<GameObject> object;
        double lastClock = 0.0;
        double elapsed = 0.0;  // seconds since the start, the delay included
        float delay = 0.0f;
        float duration = 0.0f;
        glm::vec3 fromVec{0.0f}, toVec{0.0f}, up{0, 1, 0};
        glm::quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
        float fromValue = 0.0f, toValue = 0.0f;
        std::vector<glm::vec3> path;     // keeps its capacity when the slot is reused
        std::vector<float> pathLengths;  // cumulative length at each point
        std::function<void(float)> onValue;
        std::function<void(int)> onInt;
        std::function<void()> onComplete;
    };

    Tween start(Kind kind, GameObject& object, float seconds);
    Slot* find(TweenId id);
    const Slot* find(TweenId id) const;
    double clockOf(const Slot& s) const;
    void begin(Slot& s);
    // e is the eased progress (it may overshoot 1 on some curves); done lands exactly on the target.
    void apply(Slot& s, float e, bool done);
    void release(uint32_t index);

    Engine& engine_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    int active_ = 0;
};

// Adds the tween system to the engine once and registers it as a service; returns it.
TweenSystem& installTweens(Engine& engine);

}  // namespace kv
