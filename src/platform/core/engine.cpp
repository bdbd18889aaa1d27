// The frame loop and the bookkeeping behind components: waking, enabling, starting, routines,
// delayed calls, scene loads and deferred destruction.
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/core/prototypes.h"
#include "platform/log/log.h"

namespace kv {
namespace {
// Runs a world of objects and components one frame at a time: clocks first, then Start calls,
// fixed steps, Update, routines and delayed calls, LateUpdate, drawing and GUI, and last scene
// loads and frees. Components enter the callback lists through wake and enable, and dispatch walks
// those lists. Callbacks may disable or destroy things during a walk, so removal has two steps:
// requests set flags and fill queues, then flushDestroys runs the last callbacks, purges raw
// pointers and frees the memory. A build holds Awake back until its objects are complete.
Engine* currentEngine = nullptr;

// Waits and delays are floats added to a double clock: 0.1f is 0.1000000015, so a wait of 0.1 s
// started at 0 would miss the frame at exactly 0.1 s without some slack. 10 us is far below a frame.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// Null before the first engine is constructed and again once the current one is destroyed.
Engine* Engine::current() {
    return currentEngine;
}

// Starts with an unnamed, empty active scene of index -1, so objects can be created before any
// registered scene is loaded. The reserved capacities only spare early frames from allocating; the
// lists may grow past them.
Engine::Engine(EngineConfig config) : config_(config), random_(config.seed), pool_(*this) {
    currentEngine = this;
    active_ = std::make_unique<Scene>(*this, "", -1);
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    routines_.reserve(64);
    delayedCalls_.reserve(64);
    spareCalls_.reserve(64);
    pendingStart_.reserve(256);
    for (CallbackList& list : lists_) list.reserve(256);
    dyingObjects_.reserve(64);
    dyingComponents_.reserve(16);
    buildStarts_.reserve(8);
}

// Systems are told to shut down first but stay allocated until every object has had its OnDisable
// and OnDestroy. They are then freed last to first, the reverse of the order they were added in.
Engine::~Engine() {
    buildingScene_ = true;  // a load asked for by an OnDestroy now must not start building
    for (auto& s : systems_) s->shutdown(*this);
    // Only roots are marked here, because markDestroy goes down to the children by itself.
    for (Scene* scene : {active_.get(), persistent_.get()})
        for (auto& o : scene->objects_)
            if (!o->transform().parent()) markDestroy(*o);
    flushDestroys();
    sweepRoutines();
    while (!systems_.empty()) systems_.pop_back();
    // A newer engine may have taken the pointer over in the meantime; that one must stay current.
    if (currentEngine == this) currentEngine = nullptr;
}

// ---- components -------------------------------------------------------------------------

void Engine::componentAttached(Component& c) {
    if (c.gameObject().destroyPending_) {
        // Added from a callback of a dying object (OnDestroy, say): it goes with the object and
        // never runs, so it never joins the lists that would outlive the object.
        c.destroyPending_ = true;
        return;
    }
    // Inside a build the component only queues, so its Awake finds the whole build in place. On an
    // inactive object it is left asleep, and objectActivityChanged wakes it when the object turns
    // active.
    if (buildDepth_ > 0)
        pendingWake_.push_back(&c);
    else if (c.gameObject().activeInHierarchy())
        wake(c);
}

void Engine::beginBuild() {
    // A build can start while an outer one is waking its components (instantiate in Awake); each
    // build then wakes only what it added, so the copy is awake when instantiate returns and the
    // outer build's remaining components keep their order.
    if (buildDepth_++ == 0) buildStarts_.push_back(pendingWake_.size());
}

// Only the outermost endBuild wakes anything. The depth is already 0 while Awake runs, so an
// instantiate from there opens a build of its own. Example: with 5 components queued and the third
// being woken, the inner build records start 5, wakes entries from 5 on, cuts the queue back to 5,
// and the outer loop goes on with the fourth.
void Engine::endBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    const size_t start = buildStarts_.back();
    buildStarts_.pop_back();
    for (size_t i = start; i < pendingWake_.size(); ++i) {
        Component* c = pendingWake_[i];
        // Earlier Awake calls in this loop may have destroyed or deactivated the component's
        // object, so both are checked at the last moment.
        if (!c->destroyPending_ && c->gameObject().activeInHierarchy()) wake(*c);
    }
    pendingWake_.resize(start);
}

// The flag is set before Awake so that a callback that leads back here can't run Awake twice.
// Awake may itself disable the component, deactivate the object or destroy either, hence the
// second look before enabling.
void Engine::wake(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    c.Awake();
    if (!c.destroyPending_ && c.enabled_ && c.gameObject().activeInHierarchy()) enable(c);
}

// Keeps the component's own flag and its mark in each callback list equal. Bit i of callbacks_
// stands for lists_[i], so a mask of 5 (bits 0 and 2) updates the Update and FixedUpdate lists.
void Engine::setLive(Component& c, bool live) {
    c.live_ = live;
    if (!c.listed_) return;
    for (int i = 0; i < 4; ++i)
        if (c.callbacks_ & (1u << i)) lists_[i].setLive(c.listPlace_[i], live);
}

// Does nothing when already live, so callers needn't check. The component goes live before
// OnEnable, which lets OnEnable disable it again through the usual path.
void Engine::enable(Component& c) {
    if (c.live_) return;
    // Listed on first enable only: a component that never wakes (a prototype's) is never listed.
    if (!c.listed_) {
        c.listed_ = true;
        for (int i = 0; i < 4; ++i)
            if (c.callbacks_ & (1u << i)) c.listPlace_[i] = lists_[i].add(&c);
    }
    setLive(c, true);
    c.OnEnable();
    // Start is put off to runPendingStarts. A component switched off and on before that is queued
    // twice; the started_ check there makes the second entry harmless.
    if (!c.started_) pendingStart_.push_back(&c);
}

// The list entry stays and is only marked as not live, so the component keeps its place in the
// call order when it is enabled again.
void Engine::disable(Component& c) {
    if (!c.live_) return;
    setLive(c, false);
    c.OnDisable();
}

// Turning off a single component leaves its routines and delayed calls running; only deactivating
// the object stops routines, in objectActivityChanged.
void Engine::componentDisabled(Component& c) {
    disable(c);
}

// Visits exactly the entries listed when the pass began that are live when the walk reaches them,
// in list order: a callback that turns a later component on or off is heard at once.
template <typename Call>
void Engine::dispatch(CallbackList& list, Call call) {
    // The size is taken once, so components listed during the pass wait for the next one. nextLive
    // is asked again after each call, which is how changes further down the list are noticed.
    const size_t n = list.size();
    for (size_t i = list.nextLive(0, n); i < n; i = list.nextLive(i + 1, n)) {
        Component* c = list.at(i);
        // A component enabled in mid-frame can already be live without having had its Start; it
        // gets no frame callbacks until runPendingStarts has reached it.
        if (!c->started_ || c->destroyPending_) continue;
        if (!c->measuredApart_) {
            call(*c);
            continue;
        }
        const auto begin = std::chrono::steady_clock::now();
        call(*c);
        apartSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
}

// Expects activeInHierarchy_ to hold the new state already. Turning active wakes components that
// never woke and enables those that did; turning inactive disables them and ends their routines
// for good. Delayed calls are left alone and still fire on an inactive object.
void Engine::objectActivityChanged(GameObject& object, bool wasActive) {
    // Index loop: a callback may add components to this very object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyPending_) continue;
        if (object.activeInHierarchy_) {
            if (!c.awoken_) {
                if (buildDepth_ > 0) {
                    // The component may have been queued when it was attached in this same build,
                    // so it is added only if absent.
                    if (std::find(pendingWake_.begin(), pendingWake_.end(), &c) == pendingWake_.end())
                        pendingWake_.push_back(&c);
                } else {
                    wake(c);
                }
            } else if (c.enabled_) {
                enable(c);
            }
        } else if (wasActive) {
            disable(c);
            stopAllRoutines(c);
        }
    }
}

// A Start may enable further components, which push onto this list while it is walked; the index
// loop reaches them in the same pass. Entries that were disabled in the meantime are dropped, and
// enable queues them again later.
void Engine::runPendingStarts() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->live_ && !c->started_ && !c->destroyPending_) {
            c->started_ = true;
            c->Start();
        }
    }
    pendingStart_.clear();
}

// ---- the frame --------------------------------------------------------------------------

void Engine::runFrame(double realSeconds) {
    phase_ = FramePhase::BeginFrame;
    apartSeconds_ = 0.0;
    const double real = realSeconds < 0.0 ? 0.0 : realSeconds;
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = static_cast<float>(real);
    time_.unscaledTime_ += real;
    // The cap applies before the scale and only to scaled time. With a maximum of 0.1 and a scale
    // of 0.5, a real frame of 0.4 s moves time_ by 0.05 while unscaledTime_ moves by the full 0.4.
    const double scaled = std::min<double>(real, time_.maximumDeltaTime_) * time_.timeScale_;
    time_.deltaTime_ = static_cast<float>(scaled);
    time_.time_ += scaled;
    for (auto& s : systems_) s->beginFrame(*this);
    runPendingStarts();

    phase_ = FramePhase::FixedUpdate;
    fixedAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime_;
    int steps = 0;
    // Runs as many whole steps as the gathered time holds and carries the rest over: 0.05 s at a
    // step of 0.02 gives two steps and leaves 0.01. The 1e-9 keeps rounding from pushing a step
    // that is due into the next frame.
    while (fixedAccumulator_ + 1e-9 >= step) {
        // With a limit of 8 and a step of 0.02, 0.2 s of gathered time runs eight steps and throws
        // the remaining 0.04 away.
        if (steps == config_.maxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;  // a long hitch is dropped rather than caught up in a burst
            break;
        }
        time_.inFixedStep_ = true;
        time_.fixedTime_ += step;
        dispatch(lists_[2], [](Component& c) { c.FixedUpdate(); });
        for (auto& s : systems_) s->fixedStep(*this, static_cast<float>(step));
        time_.inFixedStep_ = false;
        fixedAccumulator_ -= step;
        ++steps;
    }
    // Components enabled during the fixed steps get their Start here, ahead of their first Update.
    runPendingStarts();

    phase_ = FramePhase::Update;
    // Other threads' posts come in on the unscaled clock: adverts and consent forms run on while
    // the game is paused.
    mainLoop_->advance(time_.unscaledTime());
    mainLoop_->drain();
    dispatch(lists_[0], [](Component& c) { c.Update(); });
    for (auto& s : systems_) s->update(*this);

    phase_ = FramePhase::Routines;
    runRoutines(false);
    runDelayedCalls();

    phase_ = FramePhase::LateUpdate;
    dispatch(lists_[1], [](Component& c) { c.LateUpdate(); });

    if (!config_.headless) {
        phase_ = FramePhase::Render;
        for (auto& s : systems_) s->render(*this);
    }

    phase_ = FramePhase::Gui;
    // Each OnGUI is called twice a frame, once per pass, so code in it that must happen once has
    // to look at guiPass(). The systems' gui runs once, with the pass still at Repaint.
    for (GuiPass pass : {GuiPass::Layout, GuiPass::Repaint}) {
        guiPass_ = pass;
        dispatch(lists_[3], [](Component& c) { c.OnGUI(); });
    }
    for (auto& s : systems_) s->gui(*this);

    phase_ = FramePhase::EndOfFrame;
    runRoutines(true);

    phase_ = FramePhase::SceneLoad;
    // Comes before the Destroy phase so that anything the new scene's Awake calls destroy is still
    // freed in this frame.
    applyPendingLoad();

    phase_ = FramePhase::Destroy;
    flushDestroys();
    sweepRoutines();

    for (auto& s : systems_) s->endFrame(*this);
    // Idle is what lets loadSceneNow build at once, so it is set only after the last system has
    // finished.
    phase_ = FramePhase::Idle;
}

// ---- routines ---------------------------------------------------------------------------

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    // release hands over ownership of the coroutine, so from here on each path has to destroy the
    // handle itself or store it in an entry.
    Routine::Handle handle = routine.release();
    if (!handle) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.destroyPending_) {
        log::errorf("Routine not started: object '{}' is {}", owner.gameObject().name(),
                    owner.destroyPending_ ? "being destroyed" : "inactive");
        handle.destroy();
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({handle, &owner, id, 0, 0.0, false, false});
    // The first stretch runs right here, up to the first wait, before the caller gets the id. A
    // routine that never waits is already over by then, and its id matches nothing live. 0 is
    // returned only when nothing was started.
    resumeRoutine(routines_.back());
    return id;
}

// Runs one stretch of the routine, then either frees it or notes when to go on. The index stays
// right because entries are only appended while a routine runs; sweepRoutines refuses to erase as
// long as one is marked running.
void Engine::resumeRoutine(RoutineEntry& entry) {
    // The entry may move while the routine runs (it can start others), so find it again by index.
    const size_t index = static_cast<size_t>(&entry - routines_.data());
    Routine::Handle handle = entry.handle;
    entry.running = true;
    handle.resume();
    RoutineEntry& after = routines_[index];
    after.running = false;
    // A routine that was stopped from inside its own code could not be destroyed while it was
    // executing, so stopRoutine and stopAllRoutines only mark it and the frame is freed here.
    if (handle.done() || after.stopped) {
        handle.destroy();
        after.handle = {};
        after.stopped = true;
        routinesDirty_ = true;
        return;
    }
    scheduleAfterSuspend(after);
}

void Engine::scheduleAfterSuspend(RoutineEntry& entry) {
    const auto& promise = entry.handle.promise();
    const uint64_t frame = time_.frameCount_;
    entry.wait = promise.wait;
    switch (promise.wait) {
        case WaitKind::EndOfFrame:
            // A wait made earlier in frame 10 ends at the end of frame 10. One made during the
            // end-of-frame pass itself is set to frame 11.
            entry.readyFrame = phase_ == FramePhase::EndOfFrame ? frame + 1 : frame;
            break;
        case WaitKind::ScaledSeconds:
            // Timed waits also need a new frame, so a wait of 0 s still suspends until the next
            // one. Otherwise wakeAt decides: 0.5 s asked for at time 2.0 gives 2.5.
            entry.readyFrame = frame + 1;
            entry.wakeAt = time_.time_ + promise.seconds;
            break;
        case WaitKind::RealSeconds:
            entry.readyFrame = frame + 1;
            entry.wakeAt = time_.unscaledTime_ + promise.seconds;
            break;
        default:
            entry.readyFrame = frame + 1;
            break;
    }
}

// Called twice a frame: with false after Update, and with true at the end, when only EndOfFrame
// waits are served. Routines started during the pass lie beyond n and have already run their first
// stretch.
void Engine::runRoutines(bool endOfFrame) {
    const uint64_t frame = time_.frameCount_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle || e.stopped || e.running || e.readyFrame > frame) continue;
        bool ready = false;
        switch (e.wait) {
            case WaitKind::EndOfFrame:
                ready = endOfFrame;
                break;
            case WaitKind::NextFrame:
                ready = !endOfFrame;
                break;
            case WaitKind::ScaledSeconds:
                ready = !endOfFrame && time_.time_ + kTimeSlack >= e.wakeAt;
                break;
            case WaitKind::RealSeconds:
                ready = !endOfFrame && time_.unscaledTime_ + kTimeSlack >= e.wakeAt;
                break;
            case WaitKind::Until: {
                // The condition is no longer asked once the owner is dying, as it may read state
                // that is being torn down.
                if (endOfFrame || e.owner->destroyPending_) break;
                // Asked once a frame until it returns true. An empty condition never becomes
                // ready.
                const auto& until = e.handle.promise().until;
                ready = until && until();
                break;
            }
            case WaitKind::None:
                ready = !endOfFrame;
                break;
        }
        if (ready && e.owner->destroyPending_) continue;  // stopped for good when the destroy is carried out
        // Indexes afresh since resumeRoutine needs an entry inside the current storage.
        if (ready) resumeRoutine(routines_[i]);
    }
    sweepRoutines();
}

void Engine::sweepRoutines() {
    if (!routinesDirty_) return;
    // A scene load outside a frame can be asked for by a routine that is itself executing; erasing
    // now would shift the index resumeRoutine holds. The dirty flag stays set, so a later sweep
    // does the work.
    if (std::any_of(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return e.running; }))
        return;
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    routinesDirty_ = false;
}

// The owner has to match as well as the id, so a component can't stop another's routine. Clearing
// the handle is what marks the entry for sweepRoutines.
void Engine::stopRoutine(Component& owner, RoutineId id) {
    for (RoutineEntry& e : routines_) {
        if (e.id != id || e.owner != &owner || !e.handle) continue;
        e.stopped = true;
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
        routinesDirty_ = true;
    }
}

void Engine::stopAllRoutines(Component& owner) {
    for (RoutineEntry& e : routines_) {
        if (e.owner != &owner || !e.handle || e.stopped) continue;
        e.stopped = true;
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
        routinesDirty_ = true;
    }
}

// ---- delayed calls ----------------------------------------------------------------------

void Engine::addDelayedCall(Component& owner, std::string_view name, float delay, float repeat,
                            std::function<void()> call) {
    if (owner.destroyPending_ || !call) return;
    // Spent entries are reused so that a call that schedules itself again allocates nothing.
    std::unique_ptr<DelayedCall> d;
    if (!spareCalls_.empty()) {
        d = std::move(spareCalls_.back());
        spareCalls_.pop_back();
    } else {
        d = std::make_unique<DelayedCall>();
    }
    d->owner = &owner;
    d->name.assign(name.data(), name.size());
    // Due times are on the scaled clock, so calls stand still while the time scale is 0. A
    // negative delay counts as 0.
    d->due = time_.time_ + std::max(0.0f, delay);
    d->repeat = repeat;
    // Even a delay of 0 waits for the next frame, so a call that schedules itself again can't loop
    // within one frame.
    d->notBeforeFrame = time_.frameCount_ + 1;
    d->call = std::move(call);
    d->cancelled = false;
    earliestCallDue_ = std::min(earliestCallDue_, d->due);
    delayedCalls_.push_back(std::move(d));
}

// Moves spent entries to spareCalls_ and closes the gaps. It must not run while runDelayedCalls is
// walking, since positions shift and a cancelled call's function is emptied.
void Engine::dropCancelledCalls() {
    // Stable: calls due in the same frame keep the order they were made in.
    size_t kept = 0;
    for (size_t i = 0; i < delayedCalls_.size(); ++i) {
        if (delayedCalls_[i]->cancelled) {
            delayedCalls_[i]->call = nullptr;  // lets go of what the call holds
            spareCalls_.push_back(std::move(delayedCalls_[i]));
        } else {
            if (kept != i) delayedCalls_[kept] = std::move(delayedCalls_[i]);
            ++kept;
        }
    }
    delayedCalls_.resize(kept);
    delayedDirty_ = false;
}

void Engine::runDelayedCalls() {
    // Most frames nothing is due: skip the walk over every pending call.
    if (time_.time_ + kTimeSlack < earliestCallDue_ && !delayedDirty_) return;
    double earliest = std::numeric_limits<double>::infinity();
    const size_t n = delayedCalls_.size();
    for (size_t i = 0; i < n; ++i) {
        DelayedCall& d = *delayedCalls_[i];  // the pointee stays put even if the vector grows
        if (d.cancelled) continue;
        // Calls held back still count towards the earliest due time, otherwise the early return
        // above would skip them in later frames.
        if (d.notBeforeFrame > time_.frameCount_ || time_.time_ + kTimeSlack < d.due ||
            d.owner->destroyPending_) {  // a destroy asked for first wins; the call ends with the frame
            earliest = std::min(earliest, d.due);
            continue;
        }
        if (d.repeat > 0.0f) {
            // The next time is counted from the planned one, so small delays don't add up: due at
            // 1.0 with a repeat of 0.5 and run at 1.2 gives 1.5. If that has passed too, as at
            // 2.3, it becomes 2.8 and the missed runs are dropped.
            d.due += d.repeat;
            if (d.due <= time_.time_) d.due = time_.time_ + d.repeat;
            earliest = std::min(earliest, d.due);
        } else {
            // Marked spent before the call is made, so the callback sees itself as no longer
            // pending and may schedule the same name anew.
            d.cancelled = true;
            delayedDirty_ = true;
        }
        d.call();
    }
    // Calls that the calls above added count too.
    for (size_t i = n; i < delayedCalls_.size(); ++i) earliest = std::min(earliest, delayedCalls_[i]->due);
    earliestCallDue_ = earliest;
    if (delayedDirty_) dropCancelledCalls();
}

void Engine::cancelDelayedCalls(const Component& owner, std::string_view name, bool allNames) {
    for (auto& d : delayedCalls_)
        if (d->owner == &owner && !d->cancelled && (allNames || d->name == name)) {
            // Only marks the entry: this can be called from the very function being run, which
            // must not be destroyed under itself.
            d->cancelled = true;
            delayedDirty_ = true;
        }
}

bool Engine::hasDelayedCall(const Component& owner, std::string_view name, bool anyName) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const auto& d) {
        return d->owner == &owner && !d->cancelled && (anyName || d->name == name);
    });
}

// ---- objects ----------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    Scene& scene = parent ? parent->scene() : *active_;
    return scene.createObject(std::move(name), parent);
}

// The copy is placed and filled inside a build, so its components' Awake sees the final position
// and all siblings. They are awake on return, unless an outer build is still open; then they wake
// when that one ends.
GameObject* Engine::instantiate(std::string_view templateName, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    const TemplateBuilder* builder = templates_.find(templateName);
    if (!builder) {
        log::errorf("Unknown template '{}'", templateName);
        return nullptr;
    }
    beginBuild();
    GameObject* root = createObject(std::string(templateName), parent ? &parent->gameObject() : nullptr);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    (*builder)(*root);
    endBuild();
    return root;
}

// A delayed request keeps a Ref, so the object may go earlier by another way. The delay is checked
// in flushDestroys, at the end of a frame, and a delay of 0 or less marks the object at once.
void Engine::destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back({Ref<GameObject>(object), time_.time_ + delaySeconds});
        return;
    }
    markDestroy(*object);
}

// The component stops getting frame callbacks at once, since dispatch skips the flag, but
// OnDisable and OnDestroy come only with the flush.
void Engine::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    ++component->gameObject().componentsVersion_;
    componentDestroyQueue_.push_back(component);
}

// Flags the object before going down and queues it after, so children come first: a parent P with
// children A and B is queued as A, B, P, and OnDestroy runs in that order. The flag also keeps an
// object from being queued twice.
void Engine::markDestroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    ++object.componentsVersion_;
    for (auto& c : object.components_) c->destroyPending_ = true;
    for (Transform* child : object.transform_.children()) markDestroy(child->gameObject());
    destroyQueue_.push_back(&object);
}

// Runs the farewell callbacks and frees no object. OnDisable goes only to live components and
// OnDestroy only to those that had their Awake.
void Engine::destroyNow(GameObject& object) {
    // Index loop: a callback may add a component to this object (it is born dying, see componentAttached).
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->live_) {
            setLive(*c, false);
            c->OnDisable();
        }
        stopAllRoutines(*c);
        cancelDelayedCalls(*c, {}, true);
        if (c->awoken_) c->OnDestroy();
    }
}

// Must run when no callback list is being walked, because it compacts the lists and frees objects.
// The order matters: callbacks first, then purging every list that holds raw pointers, then
// unlinking, then freeing.
void Engine::flushDestroys() {
    if (!timedDestroys_.empty()) {
        for (auto& t : timedDestroys_)
            if (GameObject* o = t.object.get(); o && time_.time_ + kTimeSlack >= t.due) {
                markDestroy(*o);
                t.object.reset();
            }
        // Also drops requests whose object was already freed some other way.
        std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object; });
    }
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;

    // Callbacks first, until no callback asks for more destruction. The scratch lists keep their
    // capacity from frame to frame.
    std::vector<GameObject*>& objects = dyingObjects_;
    std::vector<Component*>& components = dyingComponents_;
    objects.clear();
    components.clear();
    size_t nextObject = 0, nextComponent = 0;
    // Callbacks may push onto either queue, so both are read by index, and the outer loop repeats
    // until neither has grown.
    while (nextObject < destroyQueue_.size() || nextComponent < componentDestroyQueue_.size()) {
        while (nextObject < destroyQueue_.size()) {
            GameObject* o = destroyQueue_[nextObject++];
            destroyNow(*o);
            objects.push_back(o);
        }
        while (nextComponent < componentDestroyQueue_.size()) {
            Component* c = componentDestroyQueue_[nextComponent++];
            if (c->gameObject().destroyPending_) continue;  // goes with its object
            if (c->live_) {
                setLive(*c, false);
                c->OnDisable();
            }
            stopAllRoutines(*c);
            cancelDelayedCalls(*c, {}, true);
            if (c->awoken_) c->OnDestroy();
            components.push_back(c);
        }
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();

    auto dead = [](Component* c) { return c->destroyPending_; };
    // Compacting moves survivors to new places, and each one must learn its own, since setLive
    // finds entries through listPlace_.
    for (int i = 0; i < 4; ++i)
        lists_[i].compact(
            dead, [i](Component* c, uint32_t at) { c->listPlace_[i] = at; },
            [](Component* c) { return c->live_; });
    std::erase_if(pendingStart_, dead);
    dropCancelledCalls();
    sweepRoutines();

    for (Component* c : components) {
        ++c->gameObject().componentsVersion_;
        auto& owned = c->gameObject().components_;
        std::erase_if(owned, [c](const auto& p) { return p.get() == c; });
    }

    // Unlink the dying subtrees from survivors, then let the scenes free them.
    for (GameObject* o : objects) {
        Transform& t = o->transform_;
        if (t.parent_ && !t.parent_->gameObject().destroyPending_) t.detachFromParent();
    }
    // Cuts the links among the dying, so none of them points at one already freed while the scenes
    // erase objects in storage order.
    for (GameObject* o : objects) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    for (Scene* scene : {active_.get(), persistent_.get()})
        std::erase_if(scene->objects_, [](const auto& o) { return o->destroyPending_; });
}

// Works on the whole tree, whichever member is passed. Only ownership moves between the scenes;
// the objects stay at the same addresses, so pointers to them hold.
void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject& root = object->transform().root()->gameObject();
    if (&root.scene() == persistent_.get()) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* child : o.transform().children()) collect(child->gameObject());
    };
    collect(root);
    for (GameObject* o : subtree)
        if (auto owned = o->scene().take(o)) persistent_->adopt(std::move(owned));
}

// Unlike the find methods, this starts with the persistent scene and includes inactive objects.
// visit must not create objects, as the scene's own list is being walked.
void Engine::forEachObject(const std::function<void(GameObject&)>& visit) const {
    for (Scene* scene : {persistent_.get(), active_.get()})
        for (const auto& o : scene->objects_)
            if (!o->destroyPending_) visit(*o);
}

// The active scene is searched before the persistent one, and the first match in storage order
// wins. Inactive and dying objects are passed over.
GameObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* scene : {active_.get(), persistent_.get()})
        for (const auto& o : scene->objects_)
            if (!o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (Scene* scene : {active_.get(), persistent_.get()})
        for (const auto& o : scene->objects_)
            if (!o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) found.push_back(o.get());
    return found;
}

GameObject* Engine::find(std::string_view name) const {
    for (Scene* scene : {active_.get(), persistent_.get()})
        for (const auto& o : scene->objects_)
            if (!o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

// ---- scenes -----------------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) {
    registry_.push_back({std::move(name), std::move(builder)});
}

// With two scenes of the same name the first registered is found; the other can be reached only by
// its index.
int Engine::indexOf(std::string_view name) const {
    for (size_t i = 0; i < registry_.size(); ++i)
        if (registry_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Engine::hasScene(std::string_view name) const {
    return indexOf(name) >= 0;
}

std::string Engine::sceneNameAt(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < sceneCount() ? registry_[buildIndex].name : std::string();
}

bool Engine::loadSceneNow(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) {
        log::errorf("Scene '{}' couldn't be loaded: no scene of that name is registered", name);
        return false;
    }
    // Inside a frame or a build, objects whose code is running now would be freed under it.
    if (phase_ != FramePhase::Idle || buildDepth_ > 0 || buildingScene_) {
        // True means accepted, not loaded: the old scene is still active when this returns.
        pendingLoad_ = index;
        return true;
    }
    buildScene(index);
    return true;
}

bool Engine::loadScene(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) {
        log::errorf("Scene '{}' couldn't be loaded: no scene of that name is registered", name);
        return false;
    }
    // Only one request is kept, so the last one made in a frame wins.
    pendingLoad_ = index;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::errorf("Scene with build index {} couldn't be loaded: {} scenes are registered", buildIndex,
                    sceneCount());
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) {
        log::errorf("Scene '{}' couldn't be loaded: no scene of that name is registered", name);
        return nullptr;
    }
    // A new request replaces one still waiting, whose handle then never reports done.
    pendingAsync_ = std::make_shared<AsyncLoad>();
    pendingAsyncIndex_ = index;
    return pendingAsync_;
}

// A plain load goes first and leaves an async one waiting for a later frame. Both requests are
// taken out of their members before building, so a load asked for by the new scene's Awake is kept
// for the next frame.
void Engine::applyPendingLoad() {
    if (pendingLoad_ >= 0) {
        const int index = std::exchange(pendingLoad_, -1);
        buildScene(index);
        return;
    }
    if (!pendingAsync_) return;
    if (!pendingAsync_->ready_) {
        // Ready is reported even when activation is held back: progress stays at 0.9 until
        // allowSceneActivation is set, and reaches 1.0 only after the scene has been built.
        pendingAsync_->ready_ = true;
        pendingAsync_->progress_ = 0.9f;
    }
    if (!pendingAsync_->allowSceneActivation) return;
    std::shared_ptr<AsyncLoad> load = std::move(pendingAsync_);
    buildScene(pendingAsyncIndex_);
    load->progress_ = 1.0f;
    load->done_ = true;
}

void Engine::unloadActive() {
    // An object belongs to the scene of its root: scene objects hung under a persistent object
    // survive with it, and persistent objects hung under a scene object go with the scene.
    // Without this the first kind would be freed with the scene while their parent still links them.
    for (size_t i = 0; i < active_->objects_.size();) {
        GameObject* o = active_->objects_[i].get();
        if (&o->transform().root()->gameObject().scene() == persistent_.get())
            persistent_->adopt(active_->take(o));
        else
            ++i;
    }
    for (auto& o : active_->objects_)
        if (!o->transform().parent()) markDestroy(*o);
    flushDestroys();
}

// The old scene is emptied while it is still the active one, so its OnDestroy callbacks find it in
// place. The pool and the prototypes are cleared before the new builder can use them.
// buildingScene_ covers all of this, turning a loadSceneNow from any callback into a pending load.
void Engine::buildScene(int buildIndex) {
    buildingScene_ = true;
    for (auto& s : systems_) s->sceneUnloading(*this);
    unloadActive();
    pool_.clear();
    if (Prototypes* prototypes = services_.get<Prototypes>()) prototypes->clear();
    active_ = std::make_unique<Scene>(*this, registry_[buildIndex].name, buildIndex);
    // Wraps the builder in a build, so no Awake runs until the whole scene has been laid out.
    beginBuild();
    registry_[buildIndex].builder(*active_);
    endBuild();
    buildingScene_ = false;
    for (auto& s : systems_) s->sceneLoaded(*this);
}

}  // namespace kv
