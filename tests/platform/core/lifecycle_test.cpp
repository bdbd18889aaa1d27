// Frame order and component lifecycle: what runs when, from scene build to destruction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

using ::testing::ElementsAreArray;

// The label is taken by value so that the coroutine keeps its own copy; a reference to the
// caller's temporary string would dangle after the first co_await. The three notes show where the
// body runs: inside startRoutine, at the end of that frame, and in the following one.
Routine endThenNext(std::string label) {
    note(label + ".routineStep");
    co_await EndOfFrame{};
    note(label + ".atEndOfFrame");
    co_await NextFrame{};
    note(label + ".afterNextFrame");
}

// A script drives a fresh World by hand, and expected is the whole journal it leaves, so one extra
// or missing callback fails the case as surely as a wrong order.
struct LifecycleCase {
    const char* name;
    std::function<void(World&)> script;
    std::vector<std::string> expected;
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

// The journal is global: World empties it when constructed and again when destroyed, so the
// comparison has to happen while the world is still alive.
TEST_P(LifecycleOrder, CallbacksRunInFrameOrder) {
    World world;
    GetParam().script(world);
    EXPECT_THAT(journal, ElementsAreArray(GetParam().expected));
}

const LifecycleCase kLifecycleCases[] = {
    {"FirstFramesOfASceneObject",
     [](World& w) {
         // Without verbose the system writes just the "#<frame>" markers; here its other hooks are
         // journaled too, to fix their place among the component callbacks.
         w.system.verbose = true;
         w.open("Main", [](Scene& s) {
             Probe* a = s.createObject("a")->addComponent<Probe>("a");
             a->onStart = [](Probe& p) {
                 // The routine runs up to its first co_await before startRoutine returns, which
                 // puts "a.routineStep" directly after "a.Start".
                 p.startRoutine(endThenNext("a"));
                 // A delay of zero still does not fire in the frame that asked for it: "a.ping" is
                 // expected in frame 2, after the resumed routine.
                 p.invoke("ping", 0.0f, [] { note("a.ping"); });
             };
             a->onUpdate = [](Probe& p) {
                 // Probe writes its note before it calls the hook, so "a.Update" still appears in
                 // frame 3 although the object is destroyed from within that Update.
                 if (p.time().frameCount() == 3) p.engine().destroy(&p.gameObject());
             };
         });
         // The default frame of 0.02 s is as long as one fixed step, hence exactly one
         // "sys.fixedStep" per frame in the expected journal.
         w.frames(4);
     },
     {"sys.sceneUnloading", "a.Awake", "a.OnEnable", "sys.sceneLoaded",
      // Start, and the routine's first step inside it, come before the first fixed step.
      "#1", "a.Start", "a.routineStep", "a.FixedUpdate", "sys.fixedStep", "a.Update", "sys.update",
      "a.LateUpdate", "a.OnGUI.Layout", "a.OnGUI.Repaint", "sys.gui", "a.atEndOfFrame", "sys.endFrame",
      // Waits that ended resume after the frame ticks; delayed calls follow them.
      "#2", "a.FixedUpdate", "sys.fixedStep", "a.Update", "sys.update", "a.afterNextFrame", "a.ping",
      "a.LateUpdate", "a.OnGUI.Layout", "a.OnGUI.Repaint", "sys.gui", "sys.endFrame",
      // Destroyed in Update: no more callbacks this frame, OnDisable and OnDestroy at its end.
      "#3", "a.FixedUpdate", "sys.fixedStep", "a.Update", "sys.update", "sys.gui", "a.OnDisable",
      "a.OnDestroy", "sys.endFrame",
      // Gone: only the systems run.
      "#4", "sys.fixedStep", "sys.update", "sys.gui", "sys.endFrame"}},

    {"InactiveObjectWakesOnFirstActivation",
     [](World& w) {
         GameObject* a = nullptr;
         w.open("Main", [&](Scene& s) {
             a = s.createObject("a");
             a->addComponent<Probe>("a", kLifecycle | kUpdateNote);
             // Deactivated while the scene is still being built, so opening the scene wakes
             // nothing. Awake and OnEnable then run inside the first setActive(true), between "#1"
             // and "#2". The second activation repeats OnEnable but neither Awake nor Start.
             a->setActive(false);
         });
         w.frames(1);
         a->setActive(true);
         w.frames(1);
         a->setActive(false);
         w.frames(1);
         a->setActive(true);
         w.frames(1);
     },
     {"#1", "a.Awake", "a.OnEnable", "#2", "a.Start", "a.Update", "a.OnDisable", "#3", "a.OnEnable", "#4",
      "a.Update"}},

    {"ChildOfInactiveParentWakesWithIt",
     [](World& w) {
         GameObject* parent = nullptr;
         w.open("Main", [&](Scene& s) {
             parent = s.createObject("parent");
             // The child is never deactivated itself; its inactive parent alone holds back its
             // Awake, and activating the parent releases it.
             parent->setActive(false);
             s.createObject("child", parent)->addComponent<Probe>("c", kLifecycle);
         });
         w.frames(1);
         parent->setActive(true);
         w.frames(1);
     },
     {"#1", "c.Awake", "c.OnEnable", "#2", "c.Start"}},

    {"DisabledComponentWakesButWaitsToEnableAndStart",
     [](World& w) {
         Probe* a = nullptr;
         w.open("Main", [&](Scene& s) {
             a = s.createObject("a")->addComponent<Probe>("a", kLifecycle | kUpdateNote);
             // Unlike an inactive object, a disabled component still gets Awake when the scene
             // opens. OnEnable waits for setEnabled(true), and Start for the next frame.
             a->setEnabled(false);
         });
         w.frames(1);
         a->setEnabled(true);
         w.frames(1);
     },
     {"a.Awake", "#1", "a.OnEnable", "#2", "a.Start", "a.Update"}},

    {"DisabledBeforeItsFirstFrameStartsWhenEnabledAgain",
     [](World& w) {
         Probe* a = nullptr;
         w.open("Main", [&](Scene& s) {
             a = s.createObject("a")->addComponent<Probe>("a", kLifecycle | kUpdateNote);
         });
         // By now open has run Awake and OnEnable, but Start is still pending. Frame 1 must hold
         // that Start back rather than run it on a disabled component or lose it, so it comes in
         // frame 2.
         a->setEnabled(false);
         w.frames(1);
         a->setEnabled(true);
         w.frames(1);
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "#1", "a.OnEnable", "#2", "a.Start", "a.Update"}},

    {"ComponentAddedInUpdateStartsBeforeItsFirstUpdate",
     [](World& w) {
         w.open("Main", [](Scene& s) {
             Probe* a = s.createObject("a")->addComponent<Probe>("a", kStart | kUpdateNote);
             a->onUpdate = [](Probe& p) {
                 // The count guards against adding "b" again: in frame 2 the object already has
                 // two components. Awake and OnEnable of "b" run inside addComponent, while its
                 // Start waits for frame 2, where it precedes the Update of "a" as well.
                 if (p.gameObject().components().size() == 1)
                     p.gameObject().addComponent<Probe>("b", kLifecycle | kUpdateNote);
             };
         });
         w.frames(2);
     },
     {"#1", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "#2", "b.Start", "a.Update", "b.Update"}},

    {"DeactivatingAParentDisablesTheTreeParentFirst",
     [](World& w) {
         GameObject* parent = nullptr;
         w.open("Main", [&](Scene& s) {
             parent = s.createObject("parent");
             parent->addComponent<Probe>("p", kOnEnable | kOnDisable);
             s.createObject("child", parent)->addComponent<Probe>("c", kOnEnable | kOnDisable);
         });
         // No frame runs in this case, so the missing "#" markers show that OnDisable and OnEnable
         // are called from within setActive itself, parent before child both times.
         parent->setActive(false);
         parent->setActive(true);
     },
     {"p.OnEnable", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},

    {"DestroyedParentTakesItsChildrenAtEndOfFrame",
     [](World& w) {
         w.open("Main", [](Scene& s) {
             GameObject* parent = s.createObject("parent");
             Probe* p = parent->addComponent<Probe>("p", kOnDisable | kOnDestroy | kUpdateNote | kLate);
             p->onUpdate = [](Probe& self) {
                 // Destroying the parent in its own Update silences the rest of the tree at once:
                 // in frame 2 neither "c.Update" nor "p.LateUpdate" follows, and what remains is
                 // the teardown.
                 if (self.time().frameCount() == 2) self.engine().destroy(&self.gameObject());
             };
             s.createObject("child", parent)->addComponent<Probe>("c", kOnDisable | kOnDestroy | kUpdateNote);
         });
         w.frames(3);
     },
     // Children go first, so a parent is still whole while its children end.
     {"#1", "p.Update", "c.Update", "p.LateUpdate", "#2", "p.Update", "c.OnDisable", "c.OnDestroy",
      "p.OnDisable", "p.OnDestroy", "#3"}},

    {"DestroyedComponentGoesAloneAtEndOfFrame",
     [](World& w) {
         Probe* a = nullptr;
         w.open("Main", [&](Scene& s) {
             GameObject* o = s.createObject("o");
             a = o->addComponent<Probe>("a", kOnDisable | kOnDestroy | kUpdateNote);
             o->addComponent<Probe>("b", kOnDisable | kOnDestroy | kUpdateNote);
         });
         w.frames(1);
         // This asks for the component, not its object, so "b" keeps updating. Although the
         // request comes between frames, "a" misses the Update of frame 2 and gets OnDisable and
         // OnDestroy at that frame's end.
         w.engine.destroy(a);
         note("destroy requested");
         w.frames(2);
     },
     {"#1", "a.Update", "b.Update", "destroy requested", "#2", "b.Update", "a.OnDisable", "a.OnDestroy", "#3",
      "b.Update"}},

    // The Update pass walks only live components; one that an Update turns on or off must be
    // heard as the pass reaches it, also across the 64 components a word of the live bits holds.
    {"AnUpdateTurningOthersOnOrOffIsHeardAsThePassReachesThem",
     [](World& w) {
         Probe *first = nullptr, *early = nullptr, *late = nullptr, *last = nullptr;
         w.open("Main", [&](Scene& s) {
             first = s.createObject("first")->addComponent<Probe>("first", kUpdateNote);
             early = s.createObject("early")->addComponent<Probe>("early", kUpdateNote);
             // The idle probes journal nothing; they are here for distance. Created between
             // "early" and "late", the 70 of them put those two 71 places apart, which is more
             // than one 64-bit word can span.
             for (int i = 0; i < 70; ++i) s.createObject("idle")->addComponent<Probe>("idle", 0);
             late = s.createObject("late")->addComponent<Probe>("late", kUpdateNote);
             last = s.createObject("last")->addComponent<Probe>("last", kUpdateNote);
         });
         w.frames(1);
         // "late" must be off when frame 2 starts, so that the hook below really turns it on
         // during the pass. Clearing the journal then drops frame 1, which is why the expected
         // list starts at "#2".
         late->setEnabled(false);
         journal.clear();
         // Turned off before the pass reaches them: skipped; turned on ahead of it: run now.
         first->onUpdate = [&](Probe&) {
             early->setEnabled(false);
             late->setEnabled(true);
             last->setEnabled(false);
         };
         w.frames(1);
         // Left in place, this hook would switch "early" and "last" off again in frame 3 and hide
         // what the next hook does.
         first->onUpdate = nullptr;
         // Turned on behind the pass: from the next frame on.
         late->onUpdate = [&](Probe&) {
             // In frame 3 the pass has gone by "early" but not yet reached "last", so "last"
             // updates in that same frame and "early" first shows up in frame 4.
             early->setEnabled(true);
             last->setEnabled(true);
         };
         w.frames(1);
         late->onUpdate = nullptr;
         w.frames(1);
     },
     {"#2", "first.Update", "late.Update", "#3", "first.Update", "late.Update", "last.Update", "#4",
      "first.Update", "early.Update", "late.Update", "last.Update"}},

    {"SceneLoadReplacesTheSceneAtEndOfFrame",
     [](World& w) {
         w.system.verbose = true;
         // Registering only stores the builder under its name; "b" is made when the load requested
         // below takes place.
         w.engine.registerScene("Next",
                                [](Scene& s) { s.createObject("b")->addComponent<Probe>("b", kLifecycle); });
         w.open("Main", [](Scene& s) {
             Probe* a = s.createObject("a")->addComponent<Probe>("a", kLifecycle | kUpdateNote);
             a->onUpdate = [](Probe& p) {
                 // The load is deferred: the rest of frame 1 still runs with the old scene, up to
                 // and including "a.atEndOfFrame". After that "a" is torn down before "b" wakes,
                 // and its routine ends with it, so "a.afterNextFrame" is not expected in frame 2.
                 p.engine().loadScene("Next");
                 p.startRoutine(endThenNext("a"));
             };
         });
         journal.clear();
         // Frames of 0.01 s are half a fixed step, so frame 1 has no "sys.fixedStep" and frame 2
         // has one. That keeps the load apart from fixed stepping and shows "b.Start" ahead of the
         // new scene's first fixed step.
         w.frames(2, 0.01);
     },
     {"#1",      "a.Start",        "a.Update",           "a.routineStep", "sys.update",
      "sys.gui", "a.atEndOfFrame", "sys.sceneUnloading", "a.OnDisable",   "a.OnDestroy",
      "b.Awake", "b.OnEnable",     "sys.sceneLoaded",    "sys.endFrame",  "#2",
      "b.Start", "sys.fixedStep",  "sys.update",         "sys.gui",       "sys.endFrame"}},
};

// The case name becomes part of the test name, so it must be unique within its table and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Engine, LifecycleOrder, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fixed steps ---------------------------------------------------------------------------

class FixedCounter : public Component {
  public:
    // One entry per Update: the number of FixedUpdate calls since the previous Update. As fixed
    // steps run ahead of Update within a frame, that is the frame's own count.
    std::vector<int> perFrame;
    int steps = 0;
    bool fixedClockSeen = true;
    void FixedUpdate() override {
        ++steps;
        // Once false it stays false, so a single step with the wrong deltaTime is still visible
        // when the test checks at the end.
        fixedClockSeen = fixedClockSeen && time().deltaTime() == time().fixedDeltaTime();
    }
    void Update() override {
        perFrame.push_back(steps);
        steps = 0;
    }
};

// frameSeconds and expectedSteps run in parallel, one entry per frame, so both lists of a case
// need the same length.
struct FixedCase {
    const char* name;
    std::vector<double> frameSeconds;
    float timeScale;
    int maxSteps;
    std::vector<int> expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedSteps, AccumulateScaledTimeInStepsOfFixedDelta) {
    const FixedCase& c = GetParam();
    World world(EngineConfig{.headless = true, .seed = 1, .maxFixedStepsPerFrame = c.maxSteps});
    FixedCounter* counter = nullptr;
    world.open("Main", [&](Scene& s) { counter = s.createObject("o")->addComponent<FixedCounter>(); });
    world.engine.time().setTimeScale(c.timeScale);
    // Calls runFrame directly because the frame lengths of a case may differ, whereas
    // World::frames repeats one length.
    for (double seconds : c.frameSeconds) world.engine.runFrame(seconds);
    EXPECT_EQ(counter->perFrame, c.expectedSteps);
    EXPECT_TRUE(counter->fixedClockSeen) << "FixedUpdate must see the fixed step as deltaTime";
}

// The fixed step is 0.02 s and the remainder carries over. At 60 frames per second, frame 1
// collects 0.0167 s and takes no step; frame 2 reaches 0.0333 s, takes one and keeps 0.0133 s. By
// frame 6 the remainder is used up, so frame 7 takes none. With a cap of 2, a frame of 0.1 s is
// due five steps, takes two and drops the rest, so the next 0.02 s gives one step, not two.
const FixedCase kFixedCases[] = {
    {"SixtyFramesPerSecondGiveFiveStepsInSixFrames",
     std::vector<double>(7, 1.0 / 60),
     1.0f,
     8,
     {0, 1, 1, 1, 1, 1, 0}},
    {"TwentyFramesPerSecondAlternateTwoAndThree", {0.05, 0.05, 0.05, 0.05}, 1.0f, 8, {2, 3, 2, 3}},
    {"HalfTimeScaleHalvesTheSteps", {0.02, 0.02, 0.02, 0.02}, 0.5f, 8, {0, 1, 0, 1}},
    {"TimeScaleZeroFreezesFixedSteps", {0.02, 0.02, 0.02}, 0.0f, 8, {0, 0, 0}},
    {"HitchIsCappedAndTheRestDropped", {0.25, 0.02}, 1.0f, 8, {8, 1}},
    {"FrameLongerThanMaximumDeltaCountsOnlyTheMaximum", {1.0, 0.02}, 1.0f, 100, {16, 1}},
    {"CapIsConfigurable", {0.1, 0.02}, 1.0f, 2, {2, 1}},
};

INSTANTIATE_TEST_SUITE_P(Engine, FixedSteps, ::testing::ValuesIn(kFixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- clocks -------------------------------------------------------------------------------

struct ClockCase {
    const char* name;
    double frameSeconds;
    float timeScale;
    // Both deltas are those of the last frame run; the two times below are totals over five frames
    // of equal length.
    float deltaTime, unscaledDeltaTime;
    double timeAfterFive, unscaledTimeAfterFive;
};

class Clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clock, ScaledTimeFollowsTheScaleAndTheHitchCap) {
    const ClockCase& c = GetParam();
    World world;
    world.engine.time().setTimeScale(c.timeScale);
    world.frames(5, c.frameSeconds);
    const Time& t = world.engine.time();
    // The frame count goes up even when time is frozen or the frame length is negative.
    EXPECT_EQ(t.frameCount(), 5u);
    EXPECT_FLOAT_EQ(t.deltaTime(), c.deltaTime);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), c.unscaledDeltaTime);
    // The totals are sums of rounded frame times, so they are compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(t.time(), c.timeAfterFive, 1e-6);
    EXPECT_NEAR(t.unscaledTime(), c.unscaledTimeAfterFive, 1e-6);
}

// The hitch case separates the clocks: a frame of 1 s adds at most 1/3 s to scaled time, so five
// make 5/3 s, while unscaled time gets the full 5 s.
const ClockCase kClockCases[] = {
    {"RealTime", 0.02, 1.0f, 0.02f, 0.02f, 0.1, 0.1},
    {"HalfScale", 0.02, 0.5f, 0.01f, 0.02f, 0.05, 0.1},
    {"FrozenAtScaleZero", 0.02, 0.0f, 0.0f, 0.02f, 0.0, 0.1},
    {"NegativeScaleIsZero", 0.02, -1.0f, 0.0f, 0.02f, 0.0, 0.1},
    {"HitchCappedForScaledTimeOnly", 1.0, 1.0f, 1.0f / 3.0f, 1.0f, 5.0 / 3.0, 5.0},
    {"NegativeFrameCountsAsNone", -1.0, 1.0f, 0.0f, 0.0f, 0.0, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Engine, Clock, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimedDestroyCase {
    const char* name;
    float delay;
    float timeScale;
    uint64_t destroyedInFrame;  // 0: still there after 20 frames
};

class TimedDestroy : public ::testing::TestWithParam<TimedDestroyCase> {};

TEST_P(TimedDestroy, HappensAtTheEndOfTheFrameItFallsDueIn) {
    const TimedDestroyCase& c = GetParam();
    World world;
    Probe* probe = nullptr;
    world.open("Main", [&](Scene& s) { probe = s.createObject("o")->addComponent<Probe>("o", 0); });
    // Frames count from 1, so zero is free to mean that OnDestroy has not run within the 20
    // frames.
    uint64_t destroyedIn = 0;
    probe->onDestroy = [&](Probe& p) { destroyedIn = p.time().frameCount(); };
    world.engine.time().setTimeScale(c.timeScale);
    world.engine.destroy(&probe->gameObject(), c.delay);
    world.frames(20);
    EXPECT_EQ(destroyedIn, c.destroyedInFrame);
}

// The delay is measured in scaled time. At 0.02 s per frame, 0.1 s is reached in frame 5; at half
// scale a frame adds 0.01 s, so it takes 10. At scale zero the delay does not run down at all.
const TimedDestroyCase kTimedDestroyCases[] = {
    {"NoDelay", 0.0f, 1.0f, 1},
    {"ScaledDelay", 0.1f, 1.0f, 5},
    {"ScaledDelayAtHalfScale", 0.1f, 0.5f, 10},
    {"FrozenAtScaleZero", 0.1f, 0.0f, 0},
};

INSTANTIATE_TEST_SUITE_P(Engine, TimedDestroy, ::testing::ValuesIn(kTimedDestroyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- builds --------------------------------------------------------------------------------

struct BuildCase {
    const char* name;
    // Builds an object with a probe, sets its value to 7 inside the build, and returns the probe.
    std::function<Probe*(World&)> build;
};

class BuildFields : public ::testing::TestWithParam<BuildCase> {};

// Awake copies value into valueSeenInAwake, which starts at -1. A result of -1 therefore means
// Awake did not run, and 0 that it ran before the builder had set the field.
TEST_P(BuildFields, FieldsSetByTheBuilderAreVisibleInAwake) {
    World world;
    Probe* probe = GetParam().build(world);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->valueSeenInAwake, 7);
}

const BuildCase kBuildCases[] = {
    {"SceneBuild",
     [](World& w) {
         Probe* made = nullptr;
         w.open("Main", [&](Scene& s) {
             made = s.createObject("o")->addComponent<Probe>();
             made->value = 7;
         });
         return made;
     }},
    {"TemplateBuild",
     [](World& w) {
         w.engine.templates().add("T", [](GameObject& root) { root.addComponent<Probe>()->value = 7; });
         GameObject* copy = w.engine.instantiate("T");
         // A failed instantiate is passed on as null, which the ASSERT_NE in the test reports
         // instead of crashing on it.
         return copy ? copy->getComponent<Probe>() : nullptr;
     }},
    {"TemplateInsideSceneBuild",
     [](World& w) {
         // The template's 3 tells two moments apart: had the copy woken inside instantiate, Awake
         // would have seen 3 and not the 7 set by the scene afterwards.
         w.engine.templates().add("T", [](GameObject& root) { root.addComponent<Probe>()->value = 3; });
         Probe* made = nullptr;
         w.open("Main", [&](Scene& s) {
             made = s.engine().instantiate("T")->getComponent<Probe>();
             made->value = 7;  // the scene sets a field of a template copy after instantiating it
         });
         return made;
     }},
    {"ChildAddedAfterItsComponent",
     [](World& w) {
         Probe* made = nullptr;
         w.open("Main", [&](Scene& s) {
             GameObject* root = s.createObject("root");
             made = root->addComponent<Probe>();
             // Adding a child under a root that already has its probe must not wake the root
             // early, or Awake would see 0.
             s.createObject("child", root);
             made->value = 7;
         });
         return made;
     }},
};

INSTANTIATE_TEST_SUITE_P(Engine, BuildFields, ::testing::ValuesIn(kBuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Build, TemplateInstantiatedInAwakeWakesAloneBeforeInstantiateReturns) {
    World world;
    world.engine.templates().add("T",
                                 [](GameObject& root) { root.addComponent<Probe>("t", kAwake | kOnEnable); });
    world.open("Main", [](Scene& s) {
        Probe* a = s.createObject("a")->addComponent<Probe>("a", kAwake | kOnEnable);
        a->onAwake = [](Probe& p) {
            p.engine().instantiate("T");
            // Marks the moment instantiate has returned; both notes of the copy must come before
            // it, and "a.OnEnable" after it.
            note("instantiated");
        };
        s.createObject("b")->addComponent<Probe>("b", kAwake | kOnEnable);
    });
    // The other objects of the scene keep their own order; the copy wakes inside instantiate.
    EXPECT_THAT(journal, ElementsAreArray({"a.Awake", "t.Awake", "t.OnEnable", "instantiated", "a.OnEnable",
                                           "b.Awake", "b.OnEnable"}));
}

TEST(Build, ComponentAddedToADyingObjectNeverRuns) {
    World world;
    GameObject* o = nullptr;
    world.open("Main", [&](Scene& s) {
        o = s.createObject("o");
        Probe* a = o->addComponent<Probe>("a", 0);
        // Adds a component from inside the object's own teardown. It records everything, so
        // whichever callback reached it would leave an entry starting with "late.".
        a->onDestroy = [](Probe& p) { p.gameObject().addComponent<Probe>("late", kEverything); };
    });
    world.frames(1);
    world.engine.destroy(o);
    // The first frame destroys the object at its end; the second would give a wrongly surviving
    // component the chance to start and update.
    world.frames(2);
    // Searching backwards from position 0 can match nowhere but at the start, so this tests for
    // the prefix.
    for (const std::string& entry : journal) EXPECT_NE(entry.rfind("late.", 0), 0u) << entry;
}

}  // namespace
}  // namespace kv::test
