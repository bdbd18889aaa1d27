// The animator's state machine: which state each sequence of parameter changes and elapsed time
// leads to, how triggers are consumed, what the pose code can read, and how bad names are handled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv {
namespace {

// A runner-like machine: looping Run, one-pass Jump and Slip back to Run at exit, Death and Fly
// from any state, a float-driven lean and an int-driven pick.
std::shared_ptr<const AnimatorController> runnerController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "runner";
    // The second argument is the length of one pass in seconds and the third makes the state loop.
    // Nothing here sets defaultState, so the machine starts in Run, the state added first.
    c->addState("Run", 0.8f, true)
        .addState("Jump", 1.0f)
        .addState("Slip", 0.5f)
        .addState("Death", 1.0f)
        .addState("Fly", 1.0f, true)
        .addState("LeanLeft", 0.4f, true)
        .addState("Wave", 2.0f);
    // Parameters and states are named apart, so "Jump" can be both a state and the trigger that
    // leads to it.
    c->addTrigger("Jump")
        .addTrigger("Slip")
        .addTrigger("Death")
        .addTrigger("Fly")
        .addTrigger("Run")
        .addTrigger("revive");
    c->addFloat("Blend").addBool("selected").addInt("pose");
    c->onTrigger("Run", "Jump", "Jump").afterExit("Jump", "Run");
    c->onTrigger("Run", "Slip", "Slip").afterExit("Slip", "Run");
    // An empty source name means any state. Death has no exit transition, so only the revive
    // trigger or another any-state transition such as Fly leads out of it.
    c->onTrigger("", "Death", "Death").onTrigger("Death", "revive", "Run");
    // The last argument is the blend time in seconds.
    c->onTrigger("", "Fly", "Fly", 0.2f).onTrigger("Fly", "Run", "Run");
    // Both comparisons are strict, so at exactly -0.5 neither transition fires and the machine
    // stays where it is, whether that is Run or LeanLeft.
    c->addTransition({"Run", "LeanLeft", {{"Blend", ConditionMode::Less, -0.5f}}});
    c->addTransition({"LeanLeft", "Run", {{"Blend", ConditionMode::Greater, -0.5f}}});
    // Needs both the flag and the int, so a partial match must not fire.
    c->addTransition(
        {"Run", "Wave", {{"selected", ConditionMode::If}, {"pose", ConditionMode::Equals, 2.0f}}});
    return c;
}

// One row of a sequence: act on the animator, advance once, compare the state. A length of 0 still
// evaluates transitions, which lets a row test a trigger without spending any clip time.
struct Step {
    std::function<void(Animator&)> act;  // before the update; may be empty
    float seconds;                       // then one update of this length
    const char* state;                   // the state after it
};

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// characters that gtest accepts there.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// gtest finds this by argument lookup and prints the case's name in failures instead of the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Sequence& s) {
    return os << s.name;
}

// The lambda keeps the pointer and not a copy of the text, so pass string literals or other text
// that outlives the sequence table.
auto trigger(const char* name) {
    return [name](Animator& a) { a.setTrigger(name); };
}

class AnimatorSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(AnimatorSequences, ReachTheExpectedStates) {
    log::Capture logs;
    log::setConsoleEnabled(false);
    Engine engine;
    auto* animator = engine.createObject("runner")->addComponent<Animator>();
    animator->setController(runnerController());
    int step = 0;
    for (const Step& s : GetParam().steps) {
        if (s.act) s.act(*animator);
        animator->advance(s.seconds);
        EXPECT_EQ(animator->currentStateName(), s.state) << "after step " << step;
        ++step;
    }
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // line, so front() is never called on an empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.texts().front();
}

// A one-pass state exits on reaching its length: Jump at 0.9 s stays, and 0.1 s more returns it to
// Run. In the waiting case, Slip is set halfway through Jump, where no transition takes it. The
// next 0.5 s ends Jump and leads to Run, and only the following update, of length 0, consumes the
// stored trigger and enters Slip. In the float case, -0.6 enters LeanLeft, -0.5 holds it because
// the comparison is strict, and 0 leaves it.
INSTANTIATE_TEST_SUITE_P(
    Runner, AnimatorSequences,
    ::testing::Values(
        Sequence{"StartsInTheFirstState", {{nullptr, 0.1f, "Run"}}},
        Sequence{"JumpPlaysOncePassAndReturnsAtExitTime",
                 {{trigger("Jump"), 0.0f, "Jump"}, {nullptr, 0.9f, "Jump"}, {nullptr, 0.1f, "Run"}}},
        Sequence{"ConsumedTriggerDoesNotFireTwice",
                 {{trigger("Jump"), 0.0f, "Jump"}, {nullptr, 1.0f, "Run"}, {nullptr, 0.1f, "Run"}}},
        Sequence{"TriggerWithNoTransitionWaitsUntilOneTakesIt",
                 {{trigger("Jump"), 0.0f, "Jump"},
                  {trigger("Slip"), 0.5f, "Jump"},
                  {nullptr, 0.5f, "Run"},
                  {nullptr, 0.0f, "Slip"}}},
        Sequence{"ResetTriggerCancelsAPendingTrigger",
                 {{trigger("Jump"), 0.0f, "Jump"},
                  {trigger("Slip"), 0.1f, "Jump"},
                  {[](Animator& a) { a.resetTrigger("Slip"); }, 0.9f, "Run"},
                  {nullptr, 0.1f, "Run"}}},
        Sequence{"AnyStateInterruptsAOnePassState",
                 {{trigger("Jump"), 0.0f, "Jump"}, {trigger("Death"), 0.2f, "Death"}}},
        Sequence{"OnlyOneTransitionPerUpdate",
                 {{[](Animator& a) {
                       // Both triggers are set before a single update. It takes Death and stops
                       // there; revive stays pending and is taken by the next update, although
                       // that one has no length.
                       a.setTrigger("Death");
                       a.setTrigger("revive");
                   },
                   0.0f, "Death"},
                  {nullptr, 0.0f, "Run"}}},
        Sequence{"ReviveOnlyLeavesDeath",
                 {{trigger("revive"), 0.1f, "Run"}, {trigger("Death"), 0.1f, "Death"}}},
        Sequence{"FlyThenRunTrigger",
                 {{trigger("Fly"), 0.0f, "Fly"}, {nullptr, 3.0f, "Fly"}, {trigger("Run"), 0.0f, "Run"}}},
        Sequence{"FloatConditionsBothWays",
                 {{[](Animator& a) { a.setFloat("Blend", -0.6f); }, 0.0f, "LeanLeft"},
                  {[](Animator& a) { a.setFloat("Blend", -0.5f); }, 0.0f, "LeanLeft"},
                  {[](Animator& a) { a.setFloat("Blend", 0.0f); }, 0.0f, "Run"}}},
        Sequence{"AllConditionsMustHold",
                 {{[](Animator& a) { a.setBool("selected", true); }, 0.0f, "Run"},
                  {[](Animator& a) { a.setInteger("pose", 1); }, 0.0f, "Run"},
                  {[](Animator& a) { a.setInteger("pose", 2); }, 0.0f, "Wave"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, AnyStateTransitionDoesNotReenterItsOwnTarget) {
    Engine engine;
    auto* animator = engine.createObject("runner")->addComponent<Animator>();
    std::vector<std::string> entered;
    // Set before the controller, so that the entry into the default state is recorded too.
    animator->onStateEntered = [&](Animator&, const AnimatorState& s) { entered.push_back(s.name); };
    animator->setController(runnerController());
    animator->advance(0.1f);
    animator->setTrigger("Death");
    animator->advance(0.1f);
    // The machine is already in Death. Taking the any-state transition again would restart the
    // state and add a second "Death" to the list.
    animator->setTrigger("Death");
    animator->advance(0.1f);
    EXPECT_EQ(entered, (std::vector<std::string>{"Run", "Death"}));
    EXPECT_TRUE(animator->isTriggerSet("Death")) << "not taken by any transition, so still pending";
}

TEST(Animator, ExposesPreviousStateTimesAndBlendWeightForPoses) {
    Engine engine;
    auto* animator = engine.createObject("runner")->addComponent<Animator>();
    animator->setController(runnerController());
    animator->advance(0.0f);
    animator->advance(1.2f);  // one and a half passes of the looping Run
    // 1.2 s of a 0.8 s loop is 1.5. The whole passes stay in the number, so pose code that wants
    // the place within a pass must take the fraction itself.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.5f);
    EXPECT_EQ(animator->previousStateName(), "");
    // With no previous state to blend from, the current one has full weight.
    EXPECT_EQ(animator->blendWeight(), 1.0f);

    animator->setTrigger("Fly");  // blends over 0.2 s
    animator->advance(0.0f);
    EXPECT_EQ(animator->currentStateName(), "Fly");
    EXPECT_EQ(animator->previousStateName(), "Run");
    // The state being left keeps the time it had reached, so a pose can blend from where Run stood
    // while Fly begins at 0 with no weight.
    EXPECT_FLOAT_EQ(animator->previousNormalizedTime(), 1.5f);
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
    EXPECT_EQ(animator->blendWeight(), 0.0f);
    animator->advance(0.1f);
    // 0.1 s of the 0.2 s blend gives one half. The next step brings the total to 0.3 s, past the
    // end of the blend, and the weight stops at 1.
    EXPECT_FLOAT_EQ(animator->blendWeight(), 0.5f);
    animator->advance(0.2f);
    EXPECT_EQ(animator->blendWeight(), 1.0f);
}

TEST(Animator, UnknownOrMistypedParametersAreLoggedOnceAndChangeNothing) {
    log::Capture logs;
    log::setConsoleEnabled(false);
    Engine engine;
    auto* animator = engine.createObject("runner")->addComponent<Animator>();
    animator->setController(runnerController());
    // Three rounds of two mistakes each make six bad calls, yet only two lines may be logged. A
    // game that repeats a bad name each frame must not flood the log.
    for (int i = 0; i < 3; ++i) {
        animator->setTrigger("Jmp");
        animator->setFloat("Jump", 1.0f);  // a trigger, not a float
        animator->advance(0.1f);
    }
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_EQ(logs.count("has no parameter \"Jmp\""), 1);
    EXPECT_EQ(logs.count("\"Jump\" is a trigger, not a float"), 1);
    // Reading a trigger as a float gives 0. This comes before the line count below, so it also
    // shows that the read adds no third line.
    EXPECT_EQ(animator->getFloat("Jump"), 0.0f);
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST(Animator, WithoutAControllerEverythingIsANoOp) {
    log::Capture logs;
    log::setConsoleEnabled(false);
    Engine engine;
    auto* animator = engine.createObject("prop")->addComponent<Animator>();
    animator->setTrigger("Jump");
    // The second call repeats the first on purpose: the complaint about the missing controller is
    // logged once.
    animator->setTrigger("Jump");
    animator->advance(1.0f);
    EXPECT_EQ(animator->currentStateName(), "");
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
    EXPECT_EQ(logs.count("with no controller"), 1);
}

// One way to break a controller that is otherwise valid. The reason is a part of the message
// validate() must return, not the whole text.
struct BadController {
    const char* name;
    std::function<void(AnimatorController&)> spoil;
    const char* reason;
};

std::ostream& operator<<(std::ostream& os, const BadController& b) {
    return os << b.name;
}

class AnimatorControllerChecks : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerChecks, RefuseAndSayWhy) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "car";
    c->addState("Idle", 1.0f, true).addState("Bump", 0.5f).addTrigger("left").addFloat("speed");
    c->onTrigger("Idle", "left", "Bump").afterExit("Bump", "Idle");
    // The controller has to pass before it is spoilt, otherwise the refusal below could come from
    // the setup and not from the case.
    ASSERT_EQ(c->validate(), "");
    GetParam().spoil(*c);
    EXPECT_NE(c->validate().find(GetParam().reason), std::string::npos) << c->validate();

    log::Capture logs;
    log::setConsoleEnabled(false);
    Engine engine;
    auto* animator = engine.createObject("car")->addComponent<Animator>();
    animator->setController(c);
    // A refused controller is not kept, so the animator behaves as if it had none and its state
    // name is empty. The single log line names both the object and the controller.
    EXPECT_EQ(animator->controller(), nullptr);
    EXPECT_EQ(animator->currentStateName(), "");
    EXPECT_EQ(logs.count("Animator on \"car\": controller \"car\""), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, AnimatorControllerChecks,
    ::testing::Values(
        BadController{"UnknownTarget", [](AnimatorController& c) { c.onTrigger("Idle", "left", "Crash"); },
                      "unknown target state"},
        BadController{"UnknownSource", [](AnimatorController& c) { c.onTrigger("Crash", "left", "Idle"); },
                      "unknown source state"},
        BadController{"UnknownParameter", [](AnimatorController& c) { c.onTrigger("Idle", "right", "Bump"); },
                      "unknown parameter \"right\""},
        BadController{"ConditionOfTheWrongType",
                      [](AnimatorController& c) {
                          // "speed" is a float, while If asks for a parameter that is simply on or
                          // off.
                          c.addTransition({"Idle", "Bump", {{"speed", ConditionMode::If}}});
                      },
                      "does not fit"},
        BadController{"FiresEveryFrame",
                      [](AnimatorController& c) {
                          // Any state as the source and no condition at all: nothing would ever
                          // hold this transition back.
                          c.addTransition({"", "Bump"});
                      },
                      "every frame"},
        BadController{"DuplicateState", [](AnimatorController& c) { c.addState("Idle", 1.0f); },
                      "two states named \"Idle\""},
        BadController{"UnknownDefault", [](AnimatorController& c) { c.defaultState = "Parked"; },
                      "default state \"Parked\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorSystem, DrivesEnabledAnimatorsWithScaledTimeAfterUpdate) {
    Engine engine;
    installAnimators(engine);
    // A second install returns the system already registered with the engine, so callers need not
    // know who came first.
    EXPECT_EQ(&installAnimators(engine), engine.services().get<AnimatorSystem>());
    auto* animator = engine.createObject("runner")->addComponent<Animator>();
    animator->setController(runnerController());
    animator->setTrigger("Jump");
    // The frame's time goes to Run, the state being left, and Jump starts at 0. That is why one
    // more frame of 0.25 s reads 0.25 and not 0.5.
    engine.runFrame(0.25);
    EXPECT_EQ(animator->currentStateName(), "Jump");
    engine.runFrame(0.25);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);

    engine.time().setTimeScale(0.0f);  // a paused game holds the pose
    engine.runFrame(0.25);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
    engine.time().setTimeScale(1.0f);

    animator->setEnabled(false);  // the pause panel switches the animator off
    engine.runFrame(0.25);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
    animator->setEnabled(true);
    // Jump stood at 0.25 through the paused and the disabled frame. Three more frames bring it to
    // 1.0, its full length, and the exit transition leads back to Run.
    for (int i = 0; i < 3; ++i) engine.runFrame(0.25);
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST(AnimatorSystem, AnimatorSwitchedOffByAnotherOnesStateEventIsSkipped) {
    Engine engine;
    installAnimators(engine);
    GameObject* first = engine.createObject("a");
    GameObject* second = engine.createObject("b");
    auto* a = first->addComponent<Animator>();
    auto* b = second->addComponent<Animator>();
    a->setController(runnerController());
    b->setController(runnerController());
    // Entering the default state switches the other animator off in the middle of the pass.
    a->onStateEntered = [&](Animator&, const AnimatorState&) { b->setEnabled(false); };
    // Each switches the other off, so the test holds whichever animator the system reaches first.
    // The one not yet reached must be skipped although it was enabled when the pass began.
    b->onStateEntered = [&](Animator&, const AnimatorState&) { a->setEnabled(false); };
    engine.runFrame(0.1);
    engine.runFrame(0.1);
    // The animator that was switched off is no longer counted, and the survivor stays in.
    EXPECT_EQ(engine.services().get<AnimatorSystem>()->count(), 1u);
}

}  // namespace
}  // namespace kv
