// Tween pool and update. Slots are reused through a free list and keep their path storage, so
// starting and running tweens at steady state allocates nothing beyond the callbacks given.
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kv {
namespace {

// The fixed part of the tolerance, so that it stays above zero even for a duration or delay of 0.
constexpr double kEpsilon = 1e-9;

// Durations arrive as floats (0.2f is 0.2000000030): a tween is over once its time is within float
// precision of the duration, so 10 frames of 0.02 s finish a 0.2 s tween rather than 11.
double slack(float seconds) {
    // For 0.2 s this gives about 2.01e-7 s, well above the 3e-9 s by which 0.2f exceeds 0.2 and
    // far below the length of a frame.
    return kEpsilon + static_cast<double>(seconds) * 1e-6;
}

// World rotation whose +Z axis points along dir. dir must not be zero, since it is normalized
// here; apply() checks its length before calling.
glm::quat facing(const glm::vec3& dir, const glm::vec3& up) {
    const glm::vec3 d = glm::normalize(dir);
    // Looking straight along the up axis has no defined roll; borrow another axis rather than produce NaNs.
    glm::vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    // A dot product above 0.9999 means the two are within about 0.8 degrees of parallel. For d =
    // (0, 1, 0) the replacement is +Z; only a d lying mostly along Z gets +X, so the new axis is
    // never parallel to d.
    if (std::abs(glm::dot(d, u)) > 0.9999f)
        u = std::abs(d.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    return glm::quatLookAtLH(d, u);
}

}  // namespace

// ---- handle ---------------------------------------------------------------------------------------

Tween& Tween::setEase(Ease ease) {
    // A default-constructed handle has no system, hence this test in every forwarding method.
    // Whether the id still names a running tween is decided by TweenSystem::find(). The handle
    // holds a plain pointer, so it must not be used after the system is gone.
    if (system_) system_->setEase(id_, ease);
    return *this;
}
Tween& Tween::setDelay(float seconds) {
    if (system_) system_->setDelay(id_, seconds);
    return *this;
}
Tween& Tween::setOnComplete(std::function<void()> onComplete) {
    if (system_) system_->setOnComplete(id_, std::move(onComplete));
    return *this;
}
Tween& Tween::setUnscaledTime(bool unscaled) {
    if (system_) system_->setUnscaledTime(id_, unscaled);
    return *this;
}
bool Tween::isActive() const {
    return system_ && system_->isActive(id_);
}
bool Tween::isPaused() const {
    return system_ && system_->isPaused(id_);
}
void Tween::pause() {
    if (system_) system_->setPaused(id_, true);
}
void Tween::resume() {
    if (system_) system_->setPaused(id_, false);
}
void Tween::cancel() {
    if (system_) system_->cancel(id_);
}

// ---- system ---------------------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine& engine, size_t capacity) : engine_(engine) {
    // At least one slot, because start() grows the pool by doubling and twice zero would still be
    // zero.
    slots_.resize(std::max<size_t>(capacity, 1));
    free_.reserve(slots_.size());
    // Filled from the highest index down: start() takes from the back, so slot 0 is handed out
    // first and live tweens gather at the low indices.
    for (size_t i = slots_.size(); i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
}

TweenSystem::~TweenSystem() = default;

// The clock that lastClock is measured against. Readings of the two clocks must not be mixed
// within one tween, so setUnscaledTime() takes a new reading when it switches.
double TweenSystem::clockOf(const Slot& s) const {
    return s.unscaled ? engine_.time().unscaledTime() : engine_.time().time();
}

// Takes a free slot and resets the state that all kinds share; the public methods then fill in the
// target. It may resize slots_, so a Slot reference or pointer obtained before this call must not
// be used after it.
Tween TweenSystem::start(Kind kind, GameObject& object, float seconds) {
    if (free_.empty()) {
        const size_t grown = slots_.size();
        // A full pool of 256 becomes 512, and the new indices 256 to 511 go onto the free list
        // with 256 on top.
        slots_.resize(grown * 2);
        for (size_t i = slots_.size(); i-- > grown;) free_.push_back(static_cast<uint32_t>(i));
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    // The generation is left alone here: release() already raised it, so handles to the slot's
    // previous tween no longer match.
    Slot& s = slots_[index];
    s.live = true;
    s.started = false;
    s.paused = false;
    s.unscaled = false;
    s.kind = kind;
    s.ease = Ease::Linear;
    s.object = &object;
    // Inside a fixed step the scaled clock reads the fixed clock, which runs behind the frame clock;
    // the tween then starts counting at this frame's update, like a delayed call made at this point.
    s.clockPending = engine_.time().inFixedStep();
    s.lastClock = clockOf(s);
    s.elapsed = 0.0;
    s.delay = 0.0f;
    // Negative, infinite and NaN durations all become 0, which ends the tween on the first update
    // that runs it past its delay.
    s.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    s.path.clear();
    s.pathLengths.clear();
    s.onValue = nullptr;
    s.onInt = nullptr;
    s.onComplete = nullptr;
    ++active_;
    return Tween(this, {index, s.generation});
}

Tween TweenSystem::moveLocal(GameObject& object, const glm::vec3& to, float seconds) {
    Tween t = start(Kind::MoveLocal, object, seconds);
    // The slot is looked up by index only after start() has returned, since start() may have moved
    // the pool. The start position is left for begin().
    slots_[t.id().index].toVec = to;
    return t;
}

Tween TweenSystem::move(GameObject& object, const glm::vec3& worldTo, float seconds) {
    Tween t = start(Kind::Move, object, seconds);
    slots_[t.id().index].toVec = worldTo;
    return t;
}

Tween TweenSystem::rotateLocal(GameObject& object, const glm::quat& to, float seconds) {
    Tween t = start(Kind::RotateLocal, object, seconds);
    // Slerp expects unit quaternions, and the target is also written to the transform as it stands
    // when the tween ends.
    slots_[t.id().index].toRot = glm::normalize(to);
    return t;
}

Tween TweenSystem::rotate(GameObject& object, const glm::quat& worldTo, float seconds) {
    Tween t = start(Kind::Rotate, object, seconds);
    slots_[t.id().index].toRot = glm::normalize(worldTo);
    return t;
}

Tween TweenSystem::lookAt(GameObject& object, const glm::vec3& worldPoint, float seconds,
                          const glm::vec3& worldUp) {
    Tween t = start(Kind::LookAt, object, seconds);
    Slot& s = slots_[t.id().index];
    // Only the point and the up vector are kept; apply() works out the rotation itself on each
    // update.
    s.toVec = worldPoint;
    s.up = worldUp;
    return t;
}

Tween TweenSystem::scaleLocal(GameObject& object, const glm::vec3& to, float seconds) {
    Tween t = start(Kind::ScaleLocal, object, seconds);
    slots_[t.id().index].toVec = to;
    return t;
}

Tween TweenSystem::moveLocalPath(GameObject& object, std::span<const glm::vec3> points, float seconds) {
    // The code below and apply() both need at least one point. The empty handle has no system, so
    // calls on it do nothing.
    if (points.empty()) return {};
    Tween t = start(Kind::Path, object, seconds);
    Slot& s = slots_[t.id().index];
    s.path.assign(points.begin(), points.end());
    s.pathLengths.resize(points.size());
    float total = 0.0f;
    // Running length up to each point: (0,0,0), (3,0,0), (3,1,0) gives 0, 3, 4. apply() searches
    // this table to turn distance travelled into a segment, which is what keeps the speed even
    // over segments of unequal length.
    s.pathLengths[0] = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        total += glm::length(points[i] - points[i - 1]);
        s.pathLengths[i] = total;
    }
    return t;
}

Tween TweenSystem::value(GameObject& owner, float from, float to, float seconds,
                         std::function<void(float)> onValue) {
    Tween t = start(Kind::Value, owner, seconds);
    Slot& s = slots_[t.id().index];
    // Both ends are known now, so begin() has nothing to read for this kind and a delay does not
    // change the start value.
    s.fromValue = from;
    s.toValue = to;
    s.onValue = std::move(onValue);
    return t;
}

Tween TweenSystem::valueInt(GameObject& owner, int from, int to, float seconds,
                            std::function<void(int)> onValue) {
    Tween t = start(Kind::ValueInt, owner, seconds);
    Slot& s = slots_[t.id().index];
    // Blended as floats like value(); apply() rounds each result back to an integer.
    s.fromValue = static_cast<float>(from);
    s.toValue = static_cast<float>(to);
    s.onInt = std::move(onValue);
    return t;
}

Tween TweenSystem::delayedCall(GameObject& owner, float seconds, std::function<void()> call) {
    Tween t = start(Kind::Call, owner, seconds);
    // The call is stored as the completion callback, so calling setOnComplete() on the returned
    // handle replaces it.
    slots_[t.id().index].onComplete = std::move(call);
    return t;
}

// Resolves an id to its slot, or nullptr when the tween has ended. The generation must match as
// well as the index, or an old handle would act on whichever tween took over the slot. The pointer
// is valid only until the pool grows.
TweenSystem::Slot* TweenSystem::find(TweenId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.live && s.generation == id.generation ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::find(TweenId id) const {
    return const_cast<TweenSystem*>(this)->find(id);
}

bool TweenSystem::isActive(TweenId id) const {
    return find(id) != nullptr;
}

bool TweenSystem::isPaused(TweenId id) const {
    const Slot* s = find(id);
    return s && s->paused;
}

void TweenSystem::setPaused(TweenId id, bool paused) {
    if (Slot* s = find(id)) s->paused = paused;
}

void TweenSystem::cancel(TweenId id) {
    // The completion callback is dropped without being run.
    if (find(id)) release(id.index);
}

void TweenSystem::setEase(TweenId id, Ease ease) {
    if (Slot* s = find(id)) s->ease = ease;
}

void TweenSystem::setDelay(TweenId id, float seconds) {
    // Ignored once the tween is moving: update() subtracts the delay from the elapsed time, so
    // changing it then would make the progress jump.
    if (Slot* s = find(id); s && !s->started)
        s->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void TweenSystem::setOnComplete(TweenId id, std::function<void()> onComplete) {
    if (Slot* s = find(id)) s->onComplete = std::move(onComplete);
}

void TweenSystem::setUnscaledTime(TweenId id, bool unscaled) {
    Slot* s = find(id);
    if (!s || s->unscaled == unscaled) return;
    s->unscaled = unscaled;
    // The old reading came from the other clock; without a new one the next step would include the
    // difference between the two.
    s->lastClock = clockOf(*s);
    if (unscaled) s->clockPending = false;  // the real clock has no fixed-step reading
}

// Ends a tween and returns its slot to the free list. Call it only for a live slot, or the index
// would be listed twice and two tweens would share it. Callbacks are cleared so that whatever they
// captured is let go now rather than when the slot is reused.
void TweenSystem::release(uint32_t index) {
    Slot& s = slots_[index];
    s.live = false;
    ++s.generation;
    // After wrapping round, 0 is skipped because it is reserved for ids that name no tween.
    if (s.generation == 0) s.generation = 1;
    s.object.reset();
    s.onValue = nullptr;
    s.onInt = nullptr;
    s.onComplete = nullptr;
    free_.push_back(index);
    --active_;
}

void TweenSystem::pauseAll(const GameObject& object) {
    for (Slot& s : slots_)
        if (s.live && s.object.get() == &object) s.paused = true;
}

void TweenSystem::resumeAll(const GameObject& object) {
    for (Slot& s : slots_)
        if (s.live && s.object.get() == &object) s.paused = false;
}

void TweenSystem::cancelAll(const GameObject& object) {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].object.get() == &object) release(i);
}

bool TweenSystem::isTweening(const GameObject& object) const {
    for (const Slot& s : slots_)
        if (s.live && s.object.get() == &object) return true;
    return false;
}

void TweenSystem::pauseAll() {
    for (Slot& s : slots_)
        if (s.live) s.paused = true;
}

void TweenSystem::resumeAll() {
    for (Slot& s : slots_)
        if (s.live) s.paused = false;
}

void TweenSystem::cancelAll() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live) release(i);
}

// Reads the start value at the moment movement begins, so changes made to the object during the
// delay are respected. update() has already checked that the object exists.
void TweenSystem::begin(Slot& s) {
    Transform& t = s.object->transform();
    switch (s.kind) {
        case Kind::MoveLocal:
            s.fromVec = t.localPosition();
            break;
        case Kind::Move:
            s.fromVec = t.position();
            break;
        case Kind::RotateLocal:
            s.fromRot = t.localRotation();
            break;
        case Kind::Rotate:
        case Kind::LookAt:
            s.fromRot = t.rotation();
            break;
        case Kind::ScaleLocal:
            s.fromVec = t.localScale();
            break;
        case Kind::Path:
        case Kind::Value:
        case Kind::ValueInt:
        case Kind::Call:
            break;
    }
}

// Writes one step to the object or hands it to the callback. When done, the target is used
// directly, because from + (to - from) in floats can miss it slightly.
void TweenSystem::apply(Slot& s, float e, bool done) {
    GameObject* object = s.object.get();
    switch (s.kind) {
        case Kind::MoveLocal:
            object->transform().setLocalPosition(done ? s.toVec : s.fromVec + (s.toVec - s.fromVec) * e);
            break;
        case Kind::Move:
            object->transform().setPosition(done ? s.toVec : s.fromVec + (s.toVec - s.fromVec) * e);
            break;
        case Kind::RotateLocal:
            object->transform().setLocalRotation(done ? s.toRot : glm::slerp(s.fromRot, s.toRot, e));
            break;
        case Kind::Rotate:
            object->transform().setRotation(done ? s.toRot : glm::slerp(s.fromRot, s.toRot, e));
            break;
        case Kind::LookAt: {
            Transform& t = object->transform();
            const glm::vec3 dir = s.toVec - t.position();
            // The rotation is left as it is for this update, even on the last one; the tween still
            // completes.
            if (glm::length(dir) < 1e-6f) break;  // standing on the point: no direction to face
            const glm::quat target = facing(dir, s.up);
            t.setRotation(done ? target : glm::slerp(s.fromRot, target, e));
            break;
        }
        case Kind::ScaleLocal:
            object->transform().setLocalScale(done ? s.toVec : s.fromVec + (s.toVec - s.fromVec) * e);
            break;
        case Kind::Path: {
            glm::vec3 p = s.path.back();
            const float total = s.pathLengths.back();
            if (!done && total > 0.0f) {
                // Curves that overshoot are held at the ends of the path, as there is no segment
                // beyond them.
                const float along = std::clamp(e, 0.0f, 1.0f) * total;
                // Finds the first point farther along than the distance travelled. With lengths 0,
                // 3, 4 and e = 0.875, along is 3.5, so next is 2, prev is 1 and f is 0.5. At the
                // full length the search runs off the end, and the min brings it back to the last
                // point.
                const auto it = std::upper_bound(s.pathLengths.begin(), s.pathLengths.end(), along);
                const size_t next =
                    std::min<size_t>(static_cast<size_t>(it - s.pathLengths.begin()), s.path.size() - 1);
                const size_t prev = next == 0 ? 0 : next - 1;
                const float span = s.pathLengths[next] - s.pathLengths[prev];
                // The span is zero when the path ends in repeated points and its full length is
                // reached; 1 then selects the last point without dividing by zero.
                const float f = span > 0.0f ? (along - s.pathLengths[prev]) / span : 1.0f;
                p = s.path[prev] + (s.path[next] - s.path[prev]) * f;
            } else if (!done) {
                // The path has no length, as with a single point, so the object sits there until
                // the tween ends.
                p = s.path.front();
            }
            object->transform().setLocalPosition(p);
            break;
        }
        case Kind::Value:
            if (s.onValue) s.onValue(done ? s.toValue : s.fromValue + (s.toValue - s.fromValue) * e);
            break;
        case Kind::ValueInt:
            // Rounds to nearest rather than truncating: from 0 to 10 at e = 0.26 the callback gets
            // 3, not 2.
            if (s.onInt)
                s.onInt(static_cast<int>(done ? s.toValue
                                              : std::lround(s.fromValue + (s.toValue - s.fromValue) * e)));
            break;
        case Kind::Call:
            break;
    }
}

void TweenSystem::update(Engine&) {
    // Indices, not references: callbacks may start tweens, and the pool may grow under us.
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // The size is read again on each pass, so a tween started by a callback is visited in this
        // same update if its slot lies further on, otherwise in the next one.
        if (!s.live) continue;
        if (!s.object) {  // its object was destroyed: end without touching anything
            release(i);
            continue;
        }
        const double clock = clockOf(s);
        // Takes the frame clock as the starting point, so this update adds no time to the tween.
        if (s.clockPending) {
            s.clockPending = false;
            s.lastClock = clock;
        }
        const double dt = clock - s.lastClock;
        // Done before the pause check, so time spent paused is discarded and the tween does not
        // leap ahead when resumed.
        s.lastClock = clock;
        if (s.paused) continue;
        // A clock that steps backwards holds the tween still instead of rewinding it.
        s.elapsed += std::max(0.0, dt);
        if (!s.started) {
            if (s.elapsed + slack(s.delay) < s.delay) continue;
            begin(s);
            s.started = true;
        }
        // Time beyond the delay counts towards the movement: a delay of 0.5 s with 0.52 s elapsed
        // starts 0.02 s in. The slack can make this slightly negative, which applyEase() clamps to
        // 0.
        const double local = s.elapsed - s.delay;
        const bool done = s.duration <= 0.0f || local + slack(s.duration) >= s.duration;
        const float progress = done ? 1.0f : static_cast<float>(local / s.duration);
        // Remembered because a value callback may cancel this tween and start another in the same
        // slot; the check after apply() keeps that new tween from being completed in its place.
        const uint32_t generation = s.generation;
        apply(s, done ? 1.0f : applyEase(s.ease, progress), done);
        Slot& after = slots_[i];
        if (!done || !after.live || after.generation != generation) continue;
        // Moved out first because release() clears it. The slot is freed before the call, so the
        // callback sees this tween as inactive and can start a new one in the same slot.
        std::function<void()> onComplete = std::move(after.onComplete);
        release(i);
        if (onComplete) onComplete();
    }
}

TweenSystem& installTweens(Engine& engine) {
    if (auto* existing = engine.services().get<TweenSystem>()) return *existing;
    // The engine receives the unique_ptr, while the service entry below is given only the address.
    auto& system = engine.addSystem(std::make_unique<TweenSystem>(engine));
    engine.services().provideBorrowed(&system);
    return system;
}

}  // namespace kv
