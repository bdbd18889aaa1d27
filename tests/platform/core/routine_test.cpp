// Routines and delayed calls: when waits end under every time scale, and what stops them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;

// Checks in which frame and phase a suspended routine or a delayed call continues, and which
// events end it. The tests open a World with a Probe as owner, start work on it, step frames of
// 0.02 s and compare what was recorded. Wait tests record through a Resumed that awaitOnce fills,
// stop tests through the shared journal and the liveRoutineFrames counter, and delayed calls
// through frame numbers kept in Calls. The expected frame numbers hold for this step length alone.
struct Resumed {
    uint64_t frame = 0;
    FramePhase phase = FramePhase::Idle;
    bool happened = false;
};

// Takes the awaitable by value so that it lives in the coroutine's frame across the suspension,
// while out is a reference and must outlive the routine's last step. If the wait does not suspend,
// the lines after it run inside startRoutine, before the first frame.
template <typename Awaitable>
Routine awaitOnce(Awaitable awaitable, Resumed& out) {
    co_await std::move(awaitable);
    Engine& e = *Engine::current();
    out = {e.time().frameCount(), e.phase(), true};
}

struct WaitCase {
    const char* name;
    std::function<Routine(Resumed&)> routine;
    float timeScale;
    bool resumes;
    uint64_t frame;  // the frame in which it resumes; 0 means before the first frame
    FramePhase phase;
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheFrameTheirWaitEnds) {
    const WaitCase& c = GetParam();
    World world;
    Probe* owner = nullptr;
    world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
    world.engine.time().setTimeScale(c.timeScale);
    Resumed resumed;
    owner->startRoutine(c.routine(resumed));
    // Up to 40 frames give 0.8 s of real time, well past the slowest case that resumes, which
    // takes 10 frames; a wait still pending then counts as not resuming.
    for (int i = 0; i < 40 && !resumed.happened; ++i) world.engine.runFrame(0.02);
    ASSERT_EQ(resumed.happened, c.resumes);
    if (!c.resumes) return;
    EXPECT_EQ(resumed.frame, c.frame);
    EXPECT_EQ(resumed.phase, c.phase);
}

// Scaled waits gain 0.02 s times the scale per frame: 0.1 s ends in frame 5 at scale 1, in frame
// 10 at 0.5, and not at all at 0. Real waits ignore the scale and end in frame 5. A wait of zero
// seconds still suspends until frame 1, whereas a condition that already holds runs straight on at
// frame 0.
const WaitCase kWaitCases[] = {
    {"NextFrame", [](Resumed& r) { return awaitOnce(NextFrame{}, r); }, 1.0f, true, 1, FramePhase::Routines},
    {"EndOfFrame", [](Resumed& r) { return awaitOnce(EndOfFrame{}, r); }, 1.0f, true, 1,
     FramePhase::EndOfFrame},
    {"ZeroSecondsIsTheNextFrame", [](Resumed& r) { return awaitOnce(WaitSeconds{0.0f}, r); }, 1.0f, true, 1,
     FramePhase::Routines},
    {"ScaledSeconds", [](Resumed& r) { return awaitOnce(WaitSeconds{0.1f}, r); }, 1.0f, true, 5,
     FramePhase::Routines},
    {"ScaledSecondsAtHalfScale", [](Resumed& r) { return awaitOnce(WaitSeconds{0.1f}, r); }, 0.5f, true, 10,
     FramePhase::Routines},
    {"ScaledSecondsFrozenAtScaleZero", [](Resumed& r) { return awaitOnce(WaitSeconds{0.1f}, r); }, 0.0f,
     false, 0, FramePhase::Idle},
    {"RealSecondsAtHalfScale", [](Resumed& r) { return awaitOnce(WaitRealSeconds{0.1f}, r); }, 0.5f, true, 5,
     FramePhase::Routines},
    {"RealSecondsKeepCountingAtScaleZero", [](Resumed& r) { return awaitOnce(WaitRealSeconds{0.1f}, r); },
     0.0f, true, 5, FramePhase::Routines},
    {"UntilTheConditionHolds",
     [](Resumed& r) {
         return awaitOnce(WaitUntil{[] { return Engine::current()->time().frameCount() >= 3; }}, r);
     },
     1.0f, true, 3, FramePhase::Routines},
    {"UntilAlreadyTrueDoesNotSuspend",
     [](Resumed& r) { return awaitOnce(WaitUntil{[] { return true; }}, r); }, 1.0f, true, 0,
     FramePhase::Idle},
};

INSTANTIATE_TEST_SUITE_P(Engine, RoutineWaits, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routine, FrozenScaledWaitResumesOnceTimeRunsAgain) {
    World world;
    Probe* owner = nullptr;
    world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
    Resumed resumed;
    owner->startRoutine(awaitOnce(WaitSeconds{0.1f}, resumed));
    world.engine.time().setTimeScale(0.0f);
    world.frames(10);
    EXPECT_FALSE(resumed.happened);
    world.engine.time().setTimeScale(1.0f);
    world.frames(10);
    // Frames 1 to 10 add no scaled time, so the 0.1 s are gathered in frames 11 to 15.
    EXPECT_EQ(resumed.frame, 15u);
}

// ---- what stops a routine --------------------------------------------------------------

int liveRoutineFrames = 0;
// Lives as a local inside a coroutine, so the count falls both when the routine returns and when
// its suspended frame is destroyed; a leaked frame leaves it above zero.
struct FrameGuard {
    FrameGuard() { ++liveRoutineFrames; }
    ~FrameGuard() { --liveRoutineFrames; }
};

// Has no end of its own, so its guard is released only when the coroutine is destroyed from
// outside. The note comes before the wait, so the first tick is written at the start.
Routine ticker(bool atEndOfFrame) {
    FrameGuard guard;
    for (;;) {
        note("tick");
        if (atEndOfFrame)
            co_await EndOfFrame{};
        else
            co_await NextFrame{};
    }
}

struct StopCase {
    const char* name;
    bool atEndOfFrame;
    // Acts after frame 2 (or inside its Update when `inUpdate`); the ticker started before frame 1.
    std::function<void(Engine&, Probe&, RoutineId)> act;
    bool inUpdate;
    int expectedTicks;  // after 5 frames
    bool frameFreed;
};

class RoutineStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(RoutineStops, StopsAndFreesItsFrame) {
    const StopCase& c = GetParam();
    liveRoutineFrames = 0;
    {
        World world;
        Probe* owner = nullptr;
        world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
        const RoutineId id = owner->startRoutine(ticker(c.atEndOfFrame));
        ASSERT_NE(id, 0u);
        Ref<GameObject> object(&owner->gameObject());
        if (c.inUpdate)
            owner->onUpdate = [&](Probe& p) {
                if (p.time().frameCount() == 3) c.act(p.engine(), p, id);
            };
        world.frames(2);
        if (!c.inUpdate) c.act(world.engine, *owner, id);
        world.frames(3);
        if (object) object->setActive(true);  // reactivation must not revive it
        world.frames(2);
        // The frames run number 2 + 3 + 2 = 7, each leaving a marker. A ticker left running adds
        // one tick at the start and one per frame, so 15 entries - 7 = 8; one stopped after frame
        // 2 has 3.
        EXPECT_EQ(static_cast<int>(journal.size()) - 7, c.expectedTicks);  // 7 frame markers
        // Asked while the World still exists, so it shows that the stop itself freed the coroutine
        // and not the World's teardown.
        EXPECT_EQ(liveRoutineFrames == 0, c.frameFreed);
    }
    EXPECT_EQ(liveRoutineFrames, 0) << "the engine frees what is left when it goes";
}

const StopCase kStopCases[] = {
    // The first step runs inside startRoutine, then one tick per frame.
    {"DeactivatingTheObject", false, [](Engine&, Probe& p, RoutineId) { p.gameObject().setActive(false); },
     false, 3, true},
    {"DeactivatingAParent", false,
     [](Engine& e, Probe& p, RoutineId) {
         GameObject* parent = e.createObject("parent");
         p.transform().setParent(&parent->transform());
         parent->setActive(false);
     },
     false, 3, true},
    {"DestroyingTheObject", false, [](Engine& e, Probe& p, RoutineId) { e.destroy(&p.gameObject()); }, false,
     3, true},
    {"DestroyingTheComponent", false, [](Engine& e, Probe& p, RoutineId) { e.destroy(&p); }, false, 3, true},
    {"StopById", false, [](Engine&, Probe& p, RoutineId id) { p.stopRoutine(id); }, false, 3, true},
    {"StopAll", false, [](Engine&, Probe& p, RoutineId) { p.stopAllRoutines(); }, false, 3, true},
    {"StopOfAnotherIdLeavesItRunning", false,
     [](Engine&, Probe& p, RoutineId id) { p.stopRoutine(id + 100); }, false, 8, false},
    {"DisablingTheComponentLeavesItRunning", false, [](Engine&, Probe& p, RoutineId) { p.setEnabled(false); },
     false, 8, false},
    {"DestroyInUpdateSkipsTheEndOfThatFrame", true,
     [](Engine& e, Probe& p, RoutineId) { e.destroy(&p.gameObject()); }, true, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Engine, RoutineStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A routine that switches off its own object is not cut short in the middle of a step: it runs to
// its next co_await and is then not resumed.
Routine deactivatesItsOwnObject(Component& self) {
    FrameGuard guard;
    note("first");
    co_await NextFrame{};
    self.gameObject().setActive(false);
    note("runs on to its next wait");
    co_await NextFrame{};
    note("never");
}

Routine destroysItsOwnObject(Component& self) {
    FrameGuard guard;
    note("first");
    co_await NextFrame{};
    self.engine().destroy(&self.gameObject());
    note("runs on to its next wait");
    // This waits for the end of the very frame in which the object goes, and still must not be
    // resumed.
    co_await EndOfFrame{};
    note("never");
}

TEST(Routine, ThatEndsItsOwnObjectStopsAtItsNextWait) {
    for (auto make : {deactivatesItsOwnObject, destroysItsOwnObject}) {
        liveRoutineFrames = 0;
        World world;
        Probe* owner = nullptr;
        world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
        owner->startRoutine(make(*owner));
        world.frames(3);
        // A frame's marker precedes what its routines write, so the second step stands after "#1".
        // The same list must come out for both routines.
        EXPECT_THAT(journal, ElementsAre("first", "#1", "runs on to its next wait", "#2", "#3"));
        EXPECT_EQ(liveRoutineFrames, 0);
    }
}

Routine waitsAndNotes(int i) {
    co_await NextFrame{};
    note("child " + std::to_string(i));
}

Routine startsManyOthers(Component& self) {
    // Enough to make the engine's routine list grow while this one is running.
    for (int i = 0; i < 300; ++i) self.startRoutine(waitsAndNotes(i));
    co_await NextFrame{};
    note("parent");
}

TEST(Routine, StartedFromInsideARoutineAllRun) {
    World world;
    Probe* owner = nullptr;
    world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
    owner->startRoutine(startsManyOthers(*owner));
    world.frames(2);
    ASSERT_EQ(journal.size(), 2u + 301u);
    // The parent comes first although its children reached their waits before it did: routines
    // resume in the order they were started.
    EXPECT_EQ(journal[1], "parent");
    EXPECT_EQ(journal[2], "child 0");
    EXPECT_EQ(journal[301], "child 299");
}

TEST(Routine, OnAnInactiveObjectIsRefusedWithAnError) {
    World world;
    Probe* owner = nullptr;
    world.open("Main", [&](Scene& s) { owner = s.createObject("Sleeper")->addComponent<Probe>("o", 0); });
    owner->gameObject().setActive(false);
    // A refused start returns id 0 and runs no step at all, so the journal below holds no tick.
    EXPECT_EQ(owner->startRoutine(ticker(false)), 0u);
    world.frames(1);
    EXPECT_THAT(journal, ElementsAre("#1"));
    EXPECT_TRUE(world.logs.contains("Sleeper")) << "the error names the object";
}

// ---- delayed calls -----------------------------------------------------------------------

struct Calls {
    std::vector<uint64_t> frames;
    // The callback holds a pointer to this Calls, which therefore must stay in place for as long
    // as the call may still run.
    std::function<void()> recorder() {
        return [this] { frames.push_back(Engine::current()->time().frameCount()); };
    }
};

struct DelayCase {
    const char* name;
    float delay;
    float repeat;
    float timeScale;
    std::vector<uint64_t> expectedFrames;  // within 30 frames of 0.02 s
};

class DelayedCalls : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedCalls, RunInScaledTime) {
    const DelayCase& c = GetParam();
    World world;
    Probe* owner = nullptr;
    world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
    world.engine.time().setTimeScale(c.timeScale);
    Calls calls;
    if (c.repeat > 0.0f)
        owner->invokeRepeating("Call", c.delay, c.repeat, calls.recorder());
    else
        owner->invoke("Call", c.delay, calls.recorder());
    world.frames(30);
    EXPECT_EQ(calls.frames, c.expectedFrames);
    // A repeating call stays pending after it runs; a single one is pending only until it has run,
    // as when time is frozen.
    EXPECT_EQ(owner->isInvoking("Call"), c.repeat > 0.0f || c.expectedFrames.empty());
}

// At scale 1 a delay of 0.1 s falls due in frame 5 and each further 0.2 s takes 10 frames: 5, 15,
// 25, with 35 past the end. At half scale that becomes 10, then 30. A repeat shorter than a frame
// runs once per frame and does not catch up on missed intervals. At scale 0 a zero delay is due at
// once, but the next interval does not pass.
const DelayCase kDelayCases[] = {
    {"ZeroDelayRunsNextFrame", 0.0f, 0.0f, 1.0f, {1}},
    {"Once", 0.1f, 0.0f, 1.0f, {5}},
    {"OnceAtHalfScale", 0.1f, 0.0f, 0.5f, {10}},
    {"FrozenAtScaleZero", 0.1f, 0.0f, 0.0f, {}},
    {"Repeating", 0.1f, 0.2f, 1.0f, {5, 15, 25}},
    {"RepeatingAtHalfScale", 0.1f, 0.2f, 0.5f, {10, 30}},
    {"RepeatFasterThanFramesRunsOncePerFrame", 0.5f, 0.001f, 1.0f, {25, 26, 27, 28, 29, 30}},
    {"RepeatingAtScaleZeroRunsOnlyItsImmediateFirstCall", 0.0f, 0.2f, 0.0f, {1}},
};

INSTANTIATE_TEST_SUITE_P(Engine, DelayedCalls, ::testing::ValuesIn(kDelayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaves two calls pending before each test: A once in frame 5, and B every fifth frame, so in
// frames 5 and 10 of a ten-frame run.
struct DelayedCallFixture : ::testing::Test {
    World world;
    Probe* owner = nullptr;
    Calls a, b;
    void SetUp() override {
        world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
        owner->invoke("A", 0.1f, a.recorder());
        owner->invokeRepeating("B", 0.1f, 0.1f, b.recorder());
    }
};

TEST_F(DelayedCallFixture, KeepRunningWhileTheComponentIsDisabled) {
    owner->setEnabled(false);
    world.frames(10);
    EXPECT_THAT(a.frames, ElementsAre(5));
    EXPECT_THAT(b.frames, ElementsAre(5, 10));
}

TEST_F(DelayedCallFixture, CancelByNameLeavesTheOthers) {
    owner->cancelInvoke("A");
    EXPECT_FALSE(owner->isInvoking("A"));
    EXPECT_TRUE(owner->isInvoking("B"));
    EXPECT_TRUE(owner->isInvoking());
    world.frames(10);
    EXPECT_TRUE(a.frames.empty());
    EXPECT_THAT(b.frames, ElementsAre(5, 10));
}

TEST_F(DelayedCallFixture, CancelAllEndsEveryName) {
    owner->cancelInvoke();
    EXPECT_FALSE(owner->isInvoking());
    world.frames(10);
    EXPECT_TRUE(a.frames.empty());
    EXPECT_TRUE(b.frames.empty());
}

TEST_F(DelayedCallFixture, RepeatingCallCanCancelItself) {
    owner->invokeRepeating("Self", 0.02f, 0.02f, [&] {
        // b.frames serves just as a counter here, which is why B is cancelled below before a frame
        // runs.
        b.frames.push_back(0);
        if (b.frames.size() >= 2) owner->cancelInvoke("Self");
    });
    owner->cancelInvoke("B");
    world.frames(10);
    EXPECT_EQ(b.frames.size(), 2u);
    EXPECT_FALSE(owner->isInvoking("Self"));
}

TEST_F(DelayedCallFixture, OnceCanScheduleItselfAgain) {
    std::function<void()> again = [&] {
        a.recorder()();
        // Scheduled from inside its own run in frame 5, the same name must be pending anew for
        // frame 10 and not be cleared along with the call that is finishing.
        owner->invoke("Again", 0.1f, again);
    };
    // Removes A, which would record frame 5 in a.frames as well.
    owner->cancelInvoke();
    owner->invoke("Again", 0.1f, again);
    world.frames(15);
    EXPECT_THAT(a.frames, ElementsAre(5, 10, 15));
    EXPECT_TRUE(owner->isInvoking("Again"));
}

struct EndCase {
    const char* name;
    std::function<void(Engine&, Probe&)> end;
    std::vector<uint64_t> expectedFrames;
};

class DelayedCallsEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(DelayedCallsEnd, WithTheirComponent) {
    World world;
    Probe* owner = nullptr;
    world.open("Main", [&](Scene& s) { owner = s.createObject("o")->addComponent<Probe>("o", 0); });
    world.engine.registerScene("Other", [](Scene&) {});
    Calls calls;
    // Due in frame 5 and then in each frame, so a surviving call would show up in the six frames
    // run after the end.
    owner->invokeRepeating("Tick", 0.1f, 0.02f, calls.recorder());
    // Ends just before the frame in which the call first falls due.
    world.frames(4);
    GetParam().end(world.engine, *owner);
    world.frames(6);
    EXPECT_EQ(calls.frames, GetParam().expectedFrames);
}

// loadSceneNow() removes the owner before frame 5 starts. loadScene() waits for the end of that
// frame, so the call due earlier in it still runs once and is then gone with its scene.
const EndCase kEndCases[] = {
    // A destroy requested before the call falls due wins, although the object lives to the frame's end.
    {"ObjectDestroyed", [](Engine& e, Probe& p) { e.destroy(&p.gameObject()); }, {}},
    {"ComponentDestroyed", [](Engine& e, Probe& p) { e.destroy(&p); }, {}},
    {"ParentDestroyed",
     [](Engine& e, Probe& p) {
         GameObject* parent = e.createObject("parent");
         p.transform().setParent(&parent->transform());
         e.destroy(parent);
     },
     {}},
    {"SceneReplacedNow", [](Engine& e, Probe&) { e.loadSceneNow("Other"); }, {}},
    {"SceneReplacedAtEndOfFrame", [](Engine& e, Probe&) { e.loadScene("Other"); }, {5}},
};

INSTANTIATE_TEST_SUITE_P(Engine, DelayedCallsEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::test
