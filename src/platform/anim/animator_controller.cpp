// Building and checking animator controllers.
#include "platform/anim/animator_controller.h"

#include <set>

#include <spdlog/fmt/fmt.h>

namespace kv {

// Builds a state machine as plain data and checks it on request. The builders append to the
// vectors without checking anything and return the controller, so calls chain and a transition may
// name a state that is added later. States and parameters are referred to by name, and a linear
// search turns a name into a vector position. validate() uses that search to confirm that each
// reference has a target, so its answer covers only what had been added when it ran.
AnimatorController& AnimatorController::addState(std::string stateName, float duration, bool loop,
                                                 float speed) {
    states.push_back({std::move(stateName), duration, loop, speed});
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string paramName) {
    parameters.push_back({std::move(paramName), AnimatorParamType::Trigger});
    return *this;
}

// Only the default that matches the type is filled in; the float and int defaults keep their
// zeros.
AnimatorController& AnimatorController::addBool(std::string paramName, bool value) {
    AnimatorParameter p{std::move(paramName), AnimatorParamType::Bool};
    p.defaultBool = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string paramName, float value) {
    AnimatorParameter p{std::move(paramName), AnimatorParamType::Float};
    p.defaultFloat = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addInt(std::string paramName, int value) {
    AnimatorParameter p{std::move(paramName), AnimatorParamType::Int};
    p.defaultInt = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addTransition(AnimatorTransition transition) {
    transitions.push_back(std::move(transition));
    return *this;
}

// An empty source makes this an any-state transition. hasExitTime stays false, so the trigger
// alone decides, and the threshold of 0 is not used by the If mode.
AnimatorController& AnimatorController::onTrigger(std::string from, std::string trigger, std::string to,
                                                  float blendSeconds) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back({std::move(trigger), ConditionMode::If, 0.0f});
    t.blendSeconds = blendSeconds;
    return addTransition(std::move(t));
}

// No conditions are added, so reaching the exit time is enough to fire.
AnimatorController& AnimatorController::afterExit(std::string from, std::string to, float exitTime,
                                                  float blendSeconds) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    t.blendSeconds = blendSeconds;
    return addTransition(std::move(t));
}

// The first match wins if names repeat; validate() rejects repeats, so in a consistent controller
// the index is unique. It is a position in the vector and goes stale if states are reordered or
// removed.
int AnimatorController::stateIndex(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(const std::string& paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

namespace {

// A trigger can only be tested for being set, and a float has no equality modes. Int is defined by
// exclusion, so a mode added to the enum is accepted for ints until it is ruled out here.
bool modeFits(AnimatorParamType type, ConditionMode mode) {
    switch (type) {
        case AnimatorParamType::Trigger:
            return mode == ConditionMode::If;
        case AnimatorParamType::Bool:
            return mode == ConditionMode::If || mode == ConditionMode::IfNot;
        case AnimatorParamType::Float:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less;
        case AnimatorParamType::Int:
            return mode != ConditionMode::If && mode != ConditionMode::IfNot;
    }
    return false;
}

}  // namespace

// Stops at the first problem. Names are checked before transitions, so the lookups further down
// cannot be ambiguous.
std::string AnimatorController::validate() const {
    if (states.empty()) return "has no states";
    std::set<std::string> seen;
    for (const auto& s : states) {
        if (s.name.empty()) return "has a state with no name";
        if (!seen.insert(s.name).second) return fmt::format("has two states named \"{}\"", s.name);
    }
    // Parameters are compared only with each other, so a state and a parameter may share a name.
    seen.clear();
    for (const auto& p : parameters) {
        if (p.name.empty()) return "has a parameter with no name";
        if (!seen.insert(p.name).second) return fmt::format("has two parameters named \"{}\"", p.name);
    }
    // An empty default stands for the first state, which exists because an empty state list has
    // already been refused.
    if (!defaultState.empty() && stateIndex(defaultState) < 0)
        return fmt::format("names default state \"{}\", which is not one of its states", defaultState);
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        // The position counts from 0, as in: transition 0 ("any state" -> "jump").
        const std::string where =
            fmt::format("transition {} (\"{}\" -> \"{}\")", i, t.from.empty() ? "any state" : t.from, t.to);
        if (!t.from.empty() && stateIndex(t.from) < 0) return where + ": unknown source state";
        if (stateIndex(t.to) < 0) return where + ": unknown target state";
        if (t.conditions.empty() && !t.hasExitTime)
            return where + ": has neither a condition nor an exit time, so it would fire every frame";
        for (const auto& c : t.conditions) {
            const int p = parameterIndex(c.parameter);
            if (p < 0) return fmt::format("{}: unknown parameter \"{}\"", where, c.parameter);
            // The negative index has already returned, so the cast cannot wrap.
            if (!modeFits(parameters[static_cast<size_t>(p)].type, c.mode))
                return fmt::format("{}: condition does not fit the type of parameter \"{}\"", where,
                                   c.parameter);
        }
    }
    return {};
}

}  // namespace kv
