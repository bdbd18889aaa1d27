// Component conveniences that forward to the engine that owns the component's object.
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kv {

// gameObject_ starts out null, so this and everything below that goes through engine() needs a
// component already attached to an object.
Transform& Component::transform() const {
    return gameObject_->transform();
}
Engine& Component::engine() const {
    return gameObject_->engine();
}
Time& Component::time() const {
    return gameObject_->engine().time();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, or once destruction is pending, only the flag changes and the engine is not
    // told.
    if (!awoken_ || destroyPending_) return;
    // Enabling under an inactive object also stops at the flag, while disabling is reported
    // whether or not the object is active.
    if (enabled && gameObject_->activeInHierarchy())
        engine().objectActivityChanged(*gameObject_, true);  // re-enables what should be live
    else if (!enabled)
        engine().componentDisabled(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    engine().stopRoutine(*this, id);
}
void Component::stopAllRoutines() {
    engine().stopAllRoutines(*this);
}

void Component::invoke(std::string_view name, float delaySeconds, std::function<void()> call) {
    // The repeat of 0 means the call runs once; invokeRepeating passes its own rate the same way.
    engine().addDelayedCall(*this, name, delaySeconds, 0.0f, std::move(call));
}
void Component::invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                                std::function<void()> call) {
    engine().addDelayedCall(*this, name, delaySeconds, repeatSeconds, std::move(call));
}
void Component::cancelInvoke(std::string_view name) {
    engine().cancelDelayedCalls(*this, name, false);
}
void Component::cancelInvoke() {
    // The true asks for this component's calls under every name, so the empty name beside it
    // selects nothing.
    engine().cancelDelayedCalls(*this, {}, true);
}
bool Component::isInvoking(std::string_view name) const {
    return engine().hasDelayedCall(*this, name, false);
}
bool Component::isInvoking() const {
    return engine().hasDelayedCall(*this, {}, true);
}

}  // namespace kv
