// Tweens: they end in the frame their scaled (or real) time is up, in step with delayed calls of the
// same length; they stop with their object, pause and resume with it, and chain through callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/tween/tween_system.h"

namespace kv {
namespace {

// Runs a TweenSystem inside a real Engine and steps it frame by frame, checking values, handles
// and the frame numbers at which completions fire. TweenWorld supplies the engine, one car object
// and its Host component, which hands fixed steps to a callback so that a test can start tweens
// from inside one. Callbacks write into locals captured by reference, and the test reads them
// after the frames have run. Many tests use frames of 1/16 s, which binary floats hold exactly, so
// elapsed times add up without error and positions can be compared for equality.
struct Host : Component {
    std::function<void(Host&)> onFixed;
    void FixedUpdate() override {
        if (onFixed) onFixed(*this);
    }
};

struct TweenWorld {
    // Declared first because members are initialised in declaration order, and the tween system,
    // car and host are obtained from the engine.
    Engine engine;
    TweenSystem& tweens;
    GameObject* car;
    Host* host;

    TweenWorld()
        : tweens(installTweens(engine)), car(engine.createObject("car")), host(car->addComponent<Host>()) {
        log::setConsoleEnabled(false);
    }
    // The cast lets this const accessor call time() on the engine; the number serves as the time
    // stamp that callbacks record.
    uint64_t frame() const { return const_cast<Engine&>(engine).time().frameCount(); }
    void frames(int n, double seconds) {
        for (int i = 0; i < n; ++i) engine.runFrame(seconds);
    }
};

// One row of the timing table. The expected frame is the duration divided by the clock's advance
// per frame, rounded up: frameSeconds times timeScale, or frameSeconds alone when unscaled. A zero
// duration still needs one frame.
struct TimingCase {
    const char* name;
    float timeScale;
    double frameSeconds;
    float duration;
    bool unscaled;
    uint64_t frame;  // the frame in which the tween completes
};

// Lets GoogleTest print the case name instead of the raw bytes of the struct; it has to sit in the
// namespace of TimingCase to be found.
std::ostream& operator<<(std::ostream& os, const TimingCase& c) {
    return os << c.name;
}

class TweenTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TweenTiming, CompletesInTheFrameItsTimeIsUpTogetherWithADelayedCallOfTheSameLength) {
    const TimingCase& c = GetParam();
    TweenWorld w;
    w.engine.time().setTimeScale(c.timeScale);
    // Zero means "not yet": the earliest expected completion is frame 1, so a recorded frame can't
    // be mistaken for it.
    uint64_t doneAt = 0, invokedAt = 0;
    float xBefore = -1.0f;
    w.tweens.moveLocal(*w.car, {10, 0, 0}, c.duration).setUnscaledTime(c.unscaled).setOnComplete([&] {
        doneAt = w.frame();
    });
    // Left out for the unscaled row because the delayed call follows the scaled clock: at scale
    // 0.25, ten frames of 0.02 s advance it by 0.05 s of the 0.2 s needed.
    if (!c.unscaled) w.host->invoke("Loading", c.duration, [&] { invokedAt = w.frame(); });
    // The cap of 1000 frames, well above the longest row's 600, turns a tween that never completes
    // into a failed check instead of an endless loop.
    while (doneAt == 0 && w.frame() < 1000) {
        // Sampled before the frame runs, so after the loop it holds the position one frame before
        // completion.
        xBefore = w.car->transform().localPosition().x;
        w.engine.runFrame(c.frameSeconds);
    }
    EXPECT_EQ(doneAt, c.frame);
    EXPECT_EQ(w.car->transform().localPosition(), glm::vec3(10, 0, 0));
    // With completion in frame 1 the sample predates the first update and says nothing about
    // ending early.
    if (c.frame > 1) {
        EXPECT_LT(xBefore, 10.0f) << "not there a frame early";
    }
    if (!c.unscaled) {
        EXPECT_EQ(invokedAt, c.frame);
    }
    EXPECT_EQ(w.tweens.activeCount(), 0);
}

// At scale 0.8 a 1/60 s frame advances the clock by 1/75 s, so 0.5 s takes 37.5 frames and ends in
// frame 38, while 4 s takes exactly 300. The unscaled row ignores its 0.25 scale: 0.2 / 0.02 = 10.
// The lambda builds test name suffixes, so the names must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Clocks, TweenTiming,
    ::testing::Values(TimingCase{"HalfSecondAtSixtyHertz", 1.0f, 1.0 / 60.0, 0.5f, false, 30},
                      TimingCase{"TimeScaleEightTenths", 0.8f, 1.0 / 60.0, 0.5f, false, 38},
                      TimingCase{"FourSecondsAtEightTenthsTakeFiveReal", 0.8f, 1.0 / 60.0, 4.0f, false, 300},
                      TimingCase{"TenSecondsLoading", 1.0f, 1.0 / 60.0, 10.0f, false, 600},
                      TimingCase{"UnscaledIgnoresTheTimeScale", 0.25f, 0.02, 0.2f, true, 10},
                      TimingCase{"ZeroLengthEndsAtTheNextUpdate", 1.0f, 1.0 / 60.0, 0.0f, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, StartedInsideAFixedStepKeepsStepWithADelayedCallStartedThere) {
    // Frames of 0.03 s against fixed steps of 0.02 s: the step of frame 1 runs on a clock 0.01 s behind
    // the frame's, which would end a 0.095 s tween in frame 4 instead of frame 5 with the invoke.
    TweenWorld w;
    uint64_t doneAt = 0, invokedAt = 0;
    bool started = false;
    w.host->onFixed = [&](Host& h) {
        // exchange returns the old value, so the first fixed step passes and later ones return
        // before starting a second pair.
        if (std::exchange(started, true)) return;
        w.tweens.moveLocal(*w.car, {1, 0, 0}, 0.095f).setOnComplete([&] { doneAt = w.frame(); });
        h.invoke("DisableCar", 0.095f, [&] { invokedAt = w.frame(); });
    };
    w.frames(10, 0.03);
    // Counted from frame 1's time of 0.03 s, the end lies at 0.125 s, between frame 4 (0.12) and
    // frame 5 (0.15). Counted from the step's 0.02 s it would be 0.115 s, already reached in frame
    // 4.
    EXPECT_EQ(invokedAt, 5u);
    EXPECT_EQ(doneAt, invokedAt);
}

TEST(Tween, TimeScaleZeroHoldsScaledTweensWhileRealTimeOnesFinish) {
    TweenWorld w;
    GameObject* overlay = w.engine.createObject("loading");
    std::vector<int> counts;
    float fill = 0.0f;
    w.engine.time().setTimeScale(0.0f);
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 1.0f);
    w.tweens.valueInt(*overlay, 0, 100, 10.0f, [&](int v) { counts.push_back(v); }).setUnscaledTime();
    w.tweens.value(*overlay, 0.0f, 1.0f, 10.0f, [&](float v) { fill = v; }).setUnscaledTime();
    w.frames(300, 1.0 / 60.0);
    // The callback runs once a frame and not at creation, so index 299 is frame 300: 5 s of 10 s,
    // half of 0 to 100.
    EXPECT_EQ(counts.at(299), 50);
    w.frames(300, 1.0 / 60.0);
    EXPECT_EQ(w.car->transform().localPosition(), glm::vec3(0, 0, 0));
    ASSERT_EQ(counts.size(), 600u);
    EXPECT_EQ(counts.back(), 100);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(fill, 1.0f);
    // A clock that stands still holds the car's tween at its start without ending it, so it still
    // counts as active.
    EXPECT_TRUE(w.tweens.isTweening(*w.car));
    EXPECT_FALSE(w.tweens.isTweening(*overlay));
}

TEST(Tween, PausedWithItsObjectItResumesWithTheTimeItHadLeft) {
    TweenWorld w;
    GameObject* other = w.engine.createObject("other");
    bool carDone = false, otherDone = false;
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 1.0f).setOnComplete([&] { carDone = true; });
    w.tweens.moveLocal(*other, {10, 0, 0}, 1.0f).setOnComplete([&] { otherDone = true; });
    // Eight frames of 1/16 s are half of the one-second tween, hence x = 5 throughout the pause.
    w.frames(8, 1.0 / 16.0);
    w.tweens.pauseAll(*w.car);
    w.frames(16, 1.0 / 16.0);
    EXPECT_TRUE(otherDone) << "other objects' tweens go on";
    EXPECT_FALSE(carDone);
    EXPECT_EQ(w.car->transform().localPosition().x, 5.0f);
    w.tweens.resumeAll(*w.car);
    // Eight frames had run before the pause, so seven more make 15/16 s and the next one completes
    // the tween. Paused frames must not count towards it.
    w.frames(7, 1.0 / 16.0);
    EXPECT_FALSE(carDone);
    w.frames(1, 1.0 / 16.0);
    EXPECT_TRUE(carDone);
}

TEST(Tween, PauseEverythingHoldsEveryTweenUntilResumed) {
    TweenWorld w;
    Tween t = w.tweens.moveLocal(*w.car, {10, 0, 0}, 1.0f);
    w.frames(4, 1.0 / 16.0);
    w.tweens.pauseAll();
    EXPECT_TRUE(t.isPaused());
    w.frames(40, 1.0 / 16.0);
    EXPECT_EQ(w.car->transform().localPosition().x, 2.5f);
    w.tweens.resumeAll();
    // Four frames ran before the pause; these twelve bring the total to sixteen, exactly one
    // second.
    w.frames(12, 1.0 / 16.0);
    EXPECT_FALSE(t.isActive());
}

TEST(Tween, CancelledTweensStopWhereTheyAreWithoutCompleting) {
    TweenWorld w;
    int completions = 0;
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 1.0f).setOnComplete([&] { ++completions; });
    w.tweens.scaleLocal(*w.car, {2, 2, 2}, 1.0f).setOnComplete([&] { ++completions; });
    // A value tween may have no callback for its values; it still runs and can carry a completion
    // handler.
    Tween single = w.tweens.value(*w.car, 0, 1, 1.0f, nullptr);
    single.setOnComplete([&] { ++completions; });
    w.frames(4, 1.0 / 16.0);
    single.cancel();
    // One of the car's three tweens has already been cancelled through its handle, so cancelAll
    // must cope with that and stop the other two.
    w.tweens.cancelAll(*w.car);
    w.frames(20, 1.0 / 16.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(w.car->transform().localPosition().x, 2.5f);
    EXPECT_FALSE(w.tweens.isTweening(*w.car));
    EXPECT_FALSE(single.isActive());
    single.setEase(Ease::OutBack).setDelay(1.0f).pause();  // a dead handle ignores everything
}

TEST(Tween, ObjectDestroyedMidwayEndsItsTweensSilently) {
    TweenWorld w;
    int values = 0, completions = 0;
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 1.0f).setOnComplete([&] { ++completions; });
    w.tweens.value(*w.car, 0.0f, 1.0f, 1.0f, [&](float) { ++values; }).setOnComplete([&] { ++completions; });
    w.frames(4, 1.0 / 16.0);
    w.engine.destroy(w.car);
    w.frames(1, 1.0 / 16.0);  // destruction waits for the end of this frame
    // Read after the destroying frame, since the value callback may still run in it. The twenty
    // frames that follow would take a surviving tween well past its end.
    const int before = values;
    w.frames(20, 1.0 / 16.0);
    EXPECT_EQ(values, before);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(w.tweens.activeCount(), 0);
}

TEST(Tween, ExitSequenceChainsSlideTurnAndPath) {
    TweenWorld w;
    GameObject* lot = w.engine.createObject("lot");
    lot->transform().setPosition({100, 0, 0});
    // Under a parent at x = 100 local and world coordinates differ, so mixing them up would show:
    // the moves take local points, while lookAt needs the world point that transformPoint gives.
    w.car->transform().setParent(&lot->transform(), false);
    const glm::vec3 road[] = {{5, 0, 0}, {5, 0, 10}, {15, 0, 10}};
    bool pathStarted = false;
    glm::quat facingRoad{};
    // New tweens are started from inside completion callbacks, so the system must accept additions
    // at that moment. The locals used by the inner callback belong to the test body because it
    // runs frames after the outer one has returned.
    w.tweens.moveLocal(*w.car, {5, 0, 0}, 0.5f).setOnComplete([&] {
        w.tweens.lookAt(*w.car, lot->transform().transformPoint({5, 0, 10}), 0.2f).setOnComplete([&] {
            facingRoad = w.car->transform().rotation();
            w.tweens.moveLocalPath(*w.car, road, 2.0f);
            pathStarted = true;
        });
    });
    w.frames(12, 1.0 / 16.0);  // 0.5 s slide (frame 8), 0.2 s turn ends at frame 12
    ASSERT_TRUE(pathStarted);
    EXPECT_NEAR(glm::dot(w.car->transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    w.frames(16, 1.0 / 16.0);  // halfway along the 20-unit road: the corner
    const glm::vec3 corner = w.car->transform().localPosition();
    EXPECT_NEAR(corner.x, 5.0f, 1e-4f);
    EXPECT_NEAR(corner.z, 10.0f, 1e-4f);
    w.frames(8, 1.0 / 16.0);  // three quarters: halfway down the second leg
    EXPECT_NEAR(w.car->transform().localPosition().x, 10.0f, 1e-4f);
    EXPECT_EQ(w.car->transform().rotation(), facingRoad) << "a path does not turn the car";
    w.frames(8, 1.0 / 16.0);
    EXPECT_EQ(w.car->transform().localPosition(), glm::vec3(15, 0, 10));
    EXPECT_EQ(w.tweens.activeCount(), 0);
}

TEST(Tween, LookAtFacesThePointEvenWhileTheObjectMoves) {
    TweenWorld w;
    const glm::vec3 target{0, 0, 20};
    w.tweens.lookAt(*w.car, target, 0.5f);
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 0.5f);
    w.frames(8, 1.0 / 16.0);
    // Tweens of one object update in no set order, so the last turn may lag the last move by a frame's
    // travel; a direction fixed at the start would be off by far more (dot 0.89).
    const glm::vec3 want = glm::normalize(target - w.car->transform().position());
    EXPECT_NEAR(glm::dot(w.car->transform().forward(), want), 1.0f, 5e-3f);

    // A direction straight up is parallel to the usual up vector, where building a rotation from
    // cross products can divide by zero; hence the NaN checks.
    w.tweens.lookAt(*w.car, w.car->transform().position() + glm::vec3(0, 5, 0), 0.1f);  // straight up
    w.frames(2, 1.0 / 16.0);
    const glm::vec3 f = w.car->transform().forward();
    EXPECT_FALSE(std::isnan(f.x) || std::isnan(f.y) || std::isnan(f.z));
    EXPECT_NEAR(f.y, 1.0f, 1e-5f);
}

TEST(Tween, DelayTakesTheStartValueWhenItEnds) {
    TweenWorld w;
    uint64_t doneAt = 0;
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 0.5f).setDelay(0.25f).setOnComplete([&] { doneAt = w.frame(); });
    w.frames(2, 1.0 / 16.0);
    w.car->transform().setLocalPosition({6, 0, 0});  // moved by someone else during the delay
    w.frames(4, 1.0 / 16.0);                         // delay over, 1/8 of the tween done from x = 6
    // Six frames are 0.375 s: 0.25 s of delay, then 0.125 s, a quarter of the 0.5 s tween. From x
    // = 6 that gives 6 + 4 * 0.25 = 7; a start value taken at creation would give 2.5.
    EXPECT_FLOAT_EQ(w.car->transform().localPosition().x, 7.0f);
    w.frames(6, 1.0 / 16.0);
    EXPECT_EQ(doneAt, 12u);
}

TEST(Tween, EasingShapesTheWayButNotTheEnds) {
    TweenWorld w;
    w.tweens.moveLocal(*w.car, {10, 0, 0}, 1.0f).setEase(Ease::OutQuad);
    w.frames(8, 1.0 / 16.0);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so x is 7.5 instead of the linear 5.
    EXPECT_FLOAT_EQ(w.car->transform().localPosition().x, 7.5f);
    // Relies on the enumerators being contiguous from Linear to InOutElastic. The input 2.0 checks
    // that time past the end is clamped.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutElastic); ++e) {
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 1.0f), 1.0f) << e;
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 2.0f), 1.0f) << e;
    }
    // Curves that overshoot still land exactly on the target.
    w.tweens.moveLocal(*w.car, {0, 0, 0}, 0.5f).setEase(Ease::OutBack);
    w.frames(8, 1.0 / 16.0);
    EXPECT_EQ(w.car->transform().localPosition(), glm::vec3(0, 0, 0));
}

TEST(Tween, PoolGrowsPastItsCapacityAndOldHandlesNeverReachNewTweens) {
    Engine engine;
    // Room for two tweens, while six are started below, so the pool has to grow while handles to
    // its slots are in use.
    auto& tweens = engine.addSystem(std::make_unique<TweenSystem>(engine, 2));
    GameObject* o = engine.createObject("o");
    Tween first = tweens.value(*o, 0, 1, 0.1f, nullptr);
    int done = 0;
    for (int i = 0; i < 5; ++i) tweens.value(*o, 0, 1, 0.2f, nullptr).setOnComplete([&] { ++done; });
    // After 0.15 s the 0.1 s tween has ended and its slot may be reused, while the five of 0.2 s
    // are still running.
    for (int i = 0; i < 3; ++i) engine.runFrame(0.05);
    EXPECT_FALSE(first.isActive());
    Tween reuse = tweens.value(*o, 0, 1, 1.0f, nullptr);
    first.cancel();  // same slot maybe, older generation
    EXPECT_TRUE(reuse.isActive());
    for (int i = 0; i < 3; ++i) engine.runFrame(0.05);
    EXPECT_EQ(done, 5);
    EXPECT_EQ(tweens.moveLocalPath(*o, {}, 1.0f).isActive(), false) << "a path needs a point";
}

TEST(Tween, RunningTweensAllocateNothingPerFrame) {
    TweenWorld w;
    std::vector<GameObject*> objects;
    float sink = 0.0f;
    const glm::vec3 path[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    for (int i = 0; i < 40; ++i) {
        GameObject* o = w.engine.createObject("o");
        w.tweens.moveLocal(*o, {1, 2, 3}, 100.0f).setEase(Ease::InOutSine);
        w.tweens.lookAt(*o, {5, 5, 5}, 100.0f);
        w.tweens.moveLocalPath(*o, path, 100.0f);
        w.tweens.value(*o, 0.0f, 1.0f, 100.0f, [&sink](float v) { sink += v; });
    }
    // Lets first-frame work happen before counting. The 100 s durations keep completions, which
    // could free or allocate, out of the measured frames.
    w.frames(5, 1.0 / 60.0);
    const uint64_t before = heapAllocations();
    w.frames(60, 1.0 / 60.0);
    EXPECT_EQ(heapAllocations() - before, 0u);
    // 40 objects with four tweens each; had some ended early, the zero above would cover less work
    // than intended.
    EXPECT_EQ(w.tweens.activeCount(), 160);
}

}  // namespace
}  // namespace kv
