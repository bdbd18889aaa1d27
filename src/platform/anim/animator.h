// A component that runs an AnimatorController: parameters set by game code, one current state, and
// what the pose code needs (current and previous state, normalised time, blend weight).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace kv {

class AnimatorSystem;

class Animator : public Component {
  public:
    // Multiplies the speed of every state.
    float speed = 1.0f;
    // Called when a state is entered (the default state too, on the first update).
    std::function<void(Animator&, const AnimatorState&)> onStateEntered;

    // Sets the controller and enters its default state. An inconsistent controller is logged
    // (what and where) and leaves the animator without states.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Parameters. An unknown name, or a name of another type, is logged once per animator and name
    // and has no effect; getters then return the type's zero.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    // A trigger that is set and not consumed yet.
    bool isTriggerSet(std::string_view name) const;

    // State queries; empty names and 0 when there is no controller.
    const std::string& currentStateName() const;
    bool isInState(std::string_view stateName) const { return currentStateName() == stateName; }
    // Passes through the current state: 0 on entry, 1 at the end of one pass; it keeps counting past 1
    // (a pose that does not loop holds its last frame there).
    float normalizedTime() const;
    // The state left by the last transition (empty before any); its normalised time when left.
    const std::string& previousStateName() const;
    float previousNormalizedTime() const { return previousTime_; }
    // 0 right after a transition, rising to 1 over its blend time; 1 when not blending.
    float blendWeight() const;

    // Advances by deltaSeconds (already scaled) and fires at most one transition; the system calls it.
    void advance(float deltaSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    int param(std::string_view name, AnimatorParamType type) const;
    // Logs the first misuse of a name; `actual` is the parameter's type, or null when there is none.
    void reportOnce(std::string_view name, const AnimatorParamType* actual, AnimatorParamType asked) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    bool tryTransition(const AnimatorTransition& t, bool anyState);
    void enter(int state, float blendSeconds);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<int> transitionTo_;    // resolved target state per transition
    std::vector<int> transitionFrom_;  // resolved source state per transition, -1 for any state
    int current_ = -1;
    int previous_ = -1;
    float time_ = 0.0f;  // seconds in the current state at speed 1
    float previousTime_ = 0.0f;
    float blendElapsed_ = 0.0f;
    float blendLength_ = 0.0f;
    bool enteredPending_ = false;
    AnimatorSystem* system_ = nullptr;
    mutable std::vector<std::string> reported_;
    static const std::string kNoName;
};

}  // namespace kv
