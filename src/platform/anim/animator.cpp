// The animator's state machine at run time: parameter values, one current state, transitions tested
// once per update (any-state transitions first, then the current state's, in the order declared).
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace kv {

// Runs a controller's state machine: callers set parameters by name, and advance moves time on,
// tests the transitions against those values and takes at most one. setController turns state
// names into indices and fills values_ in the order of the parameters, and transitionTo_ and
// transitionFrom_ in the order of the transitions, so these must be rebuilt together. A current_
// of -1 means there is no state to run. Entering a state calls onStateEntered, which may swap the
// controller, so the code holds its own reference across the call.
const std::string Animator::kNoName;

namespace {

const char* typeName(AnimatorParamType type) {
    switch (type) {
        case AnimatorParamType::Float:
            return "float";
        case AnimatorParamType::Int:
            return "integer";
        case AnimatorParamType::Bool:
            return "bool";
        case AnimatorParamType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

// Clears everything first, so a null or invalid controller leaves the animator without states or
// values, and advance does nothing. The entry callback for the starting state is not made here;
// enteredPending_ leaves it to the next advance.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_.reset();
    values_.clear();
    transitionTo_.clear();
    transitionFrom_.clear();
    current_ = previous_ = -1;
    time_ = previousTime_ = blendElapsed_ = blendLength_ = 0.0f;
    enteredPending_ = false;
    if (!controller) return;
    if (std::string problem = controller->validate(); !problem.empty()) {
        log::errorf("Animator on \"{}\": controller \"{}\" {}; the animator stays without states",
                    gameObject().name(), controller->name, problem);
        return;
    }
    controller_ = std::move(controller);
    for (const auto& p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (const auto& t : controller_->transitions) {
        transitionTo_.push_back(controller_->stateIndex(t.to));
        // A transition without a source state is stored as -1, which advance reads as "from any
        // state".
        transitionFrom_.push_back(t.from.empty() ? -1 : controller_->stateIndex(t.from));
    }
    // Without a named default, the first state in the list is the start.
    current_ = controller_->defaultState.empty() ? 0 : controller_->stateIndex(controller_->defaultState);
    enteredPending_ = true;
}

// Keyed on the name alone, so a wrong name used on every frame gives one log line. A null actual
// means that no parameter of that name was found.
void Animator::reportOnce(std::string_view name, const AnimatorParamType* actual,
                          AnimatorParamType asked) const {
    if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
    reported_.emplace_back(name);
    if (!controller_)
        log::errorf("Animator on \"{}\": {} \"{}\" set or read with no controller; ignored",
                    gameObject().name(), typeName(asked), name);
    else if (!actual)
        log::errorf("Animator on \"{}\": controller \"{}\" has no parameter \"{}\"; ignored",
                    gameObject().name(), controller_->name, name);
    else
        log::errorf("Animator on \"{}\": parameter \"{}\" is a {}, not a {}; ignored", gameObject().name(),
                    name, typeName(*actual), typeName(asked));
}

// Finds a parameter's index, which is also its index in values_. A missing controller, an unknown
// name or another type is reported and gives -1; the setters then do nothing and the getters
// return false or zero.
int Animator::param(std::string_view name, AnimatorParamType type) const {
    if (!controller_) {
        reportOnce(name, nullptr, type);
        return -1;
    }
    const auto& params = controller_->parameters;
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].name != name) continue;
        if (params[i].type == type) return static_cast<int>(i);
        reportOnce(name, &params[i].type, type);
        return -1;
    }
    reportOnce(name, nullptr, type);
    return -1;
}

// The trigger stays set until a transition that tests it is taken, resetTrigger clears it, or the
// controller is set again.
void Animator::setTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParamType::Trigger); i >= 0) values_[i].b = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = param(name, AnimatorParamType::Trigger); i >= 0) values_[i].b = false;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = param(name, AnimatorParamType::Bool); i >= 0) values_[i].b = value;
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = param(name, AnimatorParamType::Float); i >= 0) values_[i].f = value;
}

void Animator::setInteger(std::string_view name, int value) {
    if (int i = param(name, AnimatorParamType::Int); i >= 0) values_[i].i = value;
}

bool Animator::getBool(std::string_view name) const {
    const int i = param(name, AnimatorParamType::Bool);
    return i >= 0 && values_[i].b;
}

float Animator::getFloat(std::string_view name) const {
    const int i = param(name, AnimatorParamType::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}

int Animator::getInteger(std::string_view name) const {
    const int i = param(name, AnimatorParamType::Int);
    return i >= 0 ? values_[i].i : 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const int i = param(name, AnimatorParamType::Trigger);
    return i >= 0 && values_[i].b;
}

const std::string& Animator::currentStateName() const {
    return current_ >= 0 ? controller_->states[current_].name : kNoName;
}

const std::string& Animator::previousStateName() const {
    return previous_ >= 0 ? controller_->states[previous_].name : kNoName;
}

// The time is not wrapped at the end of the state: 3 seconds into a state of 2 seconds gives 1.5.
// A state without a duration counts as finished at once.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    const float duration = controller_->states[current_].duration;
    return duration > 0.0f ? time_ / duration : 1.0f;
}

// The share of the current state in the blend: 0.1 s into a blend of 0.25 s gives 0.4. Without a
// blend it is 1 from the start.
float Animator::blendWeight() const {
    return blendLength_ > 0.0f ? std::min(1.0f, blendElapsed_ / blendLength_) : 1.0f;
}

// All conditions must hold, and a transition with none passes. The parameter index is used
// unchecked, so this relies on the controller having passed validate in setController.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const int p = controller_->parameterIndex(c.parameter);
        const Value& v = values_[p];
        const bool isInt = controller_->parameters[p].type == AnimatorParamType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = number < c.threshold;
                break;
            case ConditionMode::Equals:
                // Compares whole numbers, with the threshold rounded to the nearest: 2.6 matches
                // an integer value of 3.
                ok = v.i == static_cast<int>(std::lround(c.threshold));
                break;
            case ConditionMode::NotEqual:
                ok = v.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Tests one transition and takes it if it may fire. The reference must point into controller_'s
// own list, because its offset there is the index into transitionTo_.
bool Animator::tryTransition(const AnimatorTransition& t, bool anyState) {
    const size_t index = static_cast<size_t>(&t - controller_->transitions.data());
    const int target = transitionTo_[index];
    // Without this, an any-state transition whose conditions stay true would enter its target
    // again on every update and hold its time at zero.
    if (anyState && target == current_ && !t.canTransitionToSelf) return false;
    // The exit time is a fraction of the state's duration: 0.9 of a 2 second state is reached at
    // 1.8 s. The small tolerance covers rounding in the summed frame times.
    if (t.hasExitTime && normalizedTime() + 1e-6f < t.exitTime) return false;
    if (!conditionsHold(t)) return false;
    // Triggers are used up only now that the whole transition has passed. Clearing them during the
    // test would lose a trigger when a later condition fails.
    for (const auto& c : t.conditions) {
        const int p = controller_->parameterIndex(c.parameter);
        if (controller_->parameters[p].type == AnimatorParamType::Trigger) values_[p].b = false;
    }
    enter(target, t.blendSeconds);
    return true;
}

void Animator::enter(int state, float blendSeconds) {
    // Must come before current_ and time_ change, since normalizedTime reads both. It keeps how
    // far the old state had got, as a fraction and not in seconds.
    previousTime_ = normalizedTime();
    previous_ = current_;
    current_ = state;
    time_ = 0.0f;
    blendLength_ = std::max(0.0f, blendSeconds);
    blendElapsed_ = 0.0f;
    // Held by value: the callback may replace the controller.
    auto keep = controller_;
    // The callback comes last, so it sees the new state in place and nothing set here can
    // overwrite what it changes.
    if (onStateEntered) onStateEntered(*this, keep->states[state]);
}

// Moves the current state on and then takes at most one transition; the new state starts from zero
// and is not tested until the next call. A negative delta counts as zero.
void Animator::advance(float deltaSeconds) {
    if (current_ < 0) return;
    auto keep = controller_;  // a callback may replace the controller under us
    if (enteredPending_) {
        enteredPending_ = false;
        if (onStateEntered) onStateEntered(*this, keep->states[current_]);
        // After a swap the transition indices belong to the new controller while keep is still the
        // old one, so going on would mix the two.
        if (controller_ != keep || current_ < 0) return;
    }
    const float dt = std::max(0.0f, deltaSeconds) * speed;
    // The state's own speed scales its time but not the blend. With dt at 0.2 and a state speed of
    // 0.5, time_ gains 0.1 and blendElapsed_ 0.2.
    time_ += dt * keep->states[current_].speed;
    blendElapsed_ += dt;
    const auto& transitions = keep->transitions;
    for (size_t i = 0; i < transitions.size(); ++i)
        if (transitionFrom_[i] < 0 && tryTransition(transitions[i], true)) return;
    // Returning as soon as one is taken also matters here: its callback may have replaced the
    // controller and the index lists this loop reads.
    for (size_t i = 0; i < transitions.size(); ++i)
        if (transitionFrom_[i] == current_ && tryTransition(transitions[i], false)) return;
}

void Animator::Awake() {}

void Animator::OnEnable() {
    system_ = engine().services().get<AnimatorSystem>();
    if (system_) system_->attach(*this);
}

// Clearing system_ makes a second call harmless, which OnDestroy relies on when the component has
// already been disabled.
void Animator::OnDisable() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

void Animator::OnDestroy() {
    OnDisable();
}

}  // namespace kv
