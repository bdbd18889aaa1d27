// An animator's state machine as data: parameters, states with durations, and transitions between them.
#pragma once

#include <string>
#include <vector>

namespace kv {

enum class AnimatorParamType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode {
    If,        // bool true, or trigger set (the trigger is consumed when the transition fires)
    IfNot,     // bool false
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int different from threshold
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    float duration = 1.0f;  // seconds of one pass at speed 1; <= 0 counts as a pass that is over at once
    bool loop = false;
    float speed = 1.0f;
};

// From a state (or from any state when `from` is empty) to another. It fires when every condition
// holds and, with hasExitTime, once the source's normalised time has reached exitTime.
struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions{};
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state
    float blendSeconds = 0.0f;         // cross-fade length reported through Animator::blendWeight()
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    // Builders that return *this for chaining.
    AnimatorController& addState(std::string stateName, float duration, bool loop = false,
                                 float speed = 1.0f);
    AnimatorController& addTrigger(std::string paramName);
    AnimatorController& addBool(std::string paramName, bool value = false);
    AnimatorController& addFloat(std::string paramName, float value = 0.0f);
    AnimatorController& addInt(std::string paramName, int value = 0);
    AnimatorController& addTransition(AnimatorTransition transition);
    // Shorthands: a transition fired by a trigger, and one fired by the source's exit time.
    AnimatorController& onTrigger(std::string from, std::string trigger, std::string to,
                                  float blendSeconds = 0.0f);
    AnimatorController& afterExit(std::string from, std::string to, float exitTime = 1.0f,
                                  float blendSeconds = 0.0f);

    int stateIndex(const std::string& stateName) const;      // -1 when absent
    int parameterIndex(const std::string& paramName) const;  // -1 when absent
    // Empty when consistent; otherwise what is wrong and where (unknown state or parameter,
    // a condition that does not fit its parameter's type, a transition that could fire every frame).
    std::string validate() const;
};

}  // namespace kv
