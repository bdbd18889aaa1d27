// The runner's gestures, lane changes, locks, flying and falling, driven through real input.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "runner/PlayerMovement.h"
#include "runner/support/run_world.h"

namespace {

enum class Did { Nothing, Jump, Slide, Left, Right };

// Members are set up in order: the base world first, then the runner, then the animator that is
// looked up on it. Moving `anim` above `runner` would read an unset reference.
struct Runner : RunWorld {
    PlayerMovement& runner = makeRunner();
    kv::Animator& anim = *runner.gameObject().getComponent<kv::Animator>();

    Runner() { frames(3); }  // started and standing on the floor

    // The drag starts in the middle of the 1280 by 720 screen, and a positive y in `delta` means
    // up. The frames run afterwards let the script play and the runner react before a test looks
    // at the result.
    void drag(glm::vec2 delta) {
        const glm::vec2 from{640.0f, 360.0f};
        input->script().drag(from, from + delta, 2);
        frames(3);
    }
    // The lane is compared first, so a lane change is reported whatever the animator shows; jump
    // and slide can only be told from the animation state. From lane 0, a currentLane of -1 reads
    // as Left.
    Did observe(int laneBefore) const {
        if (runner.currentLane < laneBefore) return Did::Left;
        if (runner.currentLane > laneBefore) return Did::Right;
        if (anim.isInState("Jump")) return Did::Jump;
        if (anim.isInState("Slide")) return Did::Slide;
        return Did::Nothing;
    }
    // Half a second is twice the quarter second a lane change takes, so the lock is released again
    // by the end.
    void finishLaneChange() { seconds(0.5); }
};

// In `controls`, 1 is the swipe scheme and 0 the tilt scheme, as passed to changeControl().
struct SwipeCase {
    const char* name;
    glm::vec2 delta;
    int controls;
    Did expected;
};

class SwipeSectors : public ::testing::TestWithParam<SwipeCase> {};

// Every case starts in lane 0 with a fresh world, which is why observe() is given 0.
TEST_P(SwipeSectors, ClassifyByDirectionOnly) {
    const SwipeCase& c = GetParam();
    Runner w;
    w.runner.changeControl(c.controls);
    w.drag(c.delta);
    EXPECT_EQ(w.observe(0), c.expected) << c.name;
}

// The slanted cases fix the width of a sector: (48, 87) lies atan(48/87), about 29 degrees, off
// straight up and still counts, while (-70, 49) lies 35 degrees off left and does not. The
// one-pixel case shows that length plays no part as long as the drag is not zero.
INSTANTIATE_TEST_SUITE_P(
    Runner, SwipeSectors,
    ::testing::Values(SwipeCase{"one pixel up jumps", {0, 1}, 1, Did::Jump},
                      SwipeCase{"down slides", {0, -80}, 1, Did::Slide},
                      SwipeCase{"left changes lane", {-80, 0}, 1, Did::Left},
                      SwipeCase{"right changes lane", {80, 0}, 1, Did::Right},
                      SwipeCase{"29 degrees off up still jumps", {48, 87}, 1, Did::Jump},
                      SwipeCase{"45 degrees does nothing", {60, 60}, 1, Did::Nothing},
                      SwipeCase{"35 degrees off left does nothing", {-70, 49}, 1, Did::Nothing},
                      SwipeCase{"a tap does nothing", {0, 0}, 1, Did::Nothing},
                      SwipeCase{"tilt scheme ignores sideways swipes", {-80, 0}, 0, Did::Nothing},
                      SwipeCase{"tilt scheme still jumps", {0, 80}, 0, Did::Jump}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "one pixel up
        // jumps" turns into "one_pixel_up_jumps". Two cases must not end up with the same name.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The drag helper has already run three frames, so the lock is checked early in the change, and
// the further 15 frames take it past its quarter second. One lane is 2.5 units wide.
TEST(Runner, LaneChangeTakesQuarterSecondAndLandsOnTheLane) {
    Runner w;
    const float x0 = w.runner.transform().position().x;
    w.drag({80, 0});
    EXPECT_EQ(w.runner.controlLock, "y");
    w.seconds(0.25);
    EXPECT_EQ(w.runner.controlLock, "n");
    EXPECT_FLOAT_EQ(w.runner.transform().position().x, x0 + 2.5f);
    EXPECT_FLOAT_EQ(w.anim.getFloat("Blend"), 0.0f);
}

// The last swipe shows that refused gestures are dropped, not stored: one swipe right from the
// left lane reaches the middle, even though three swipes left came before it.
TEST(Runner, OuterLanesAndTheLockRefuseGestures) {
    Runner w;
    w.drag({-80, 0});
    w.drag({-80, 0});  // during the running change: ignored
    w.finishLaneChange();
    EXPECT_EQ(w.runner.currentLane, -1);
    w.drag({-80, 0});  // already in the left lane
    w.finishLaneChange();
    EXPECT_EQ(w.runner.currentLane, -1);
    w.drag({80, 0});
    w.finishLaneChange();
    EXPECT_EQ(w.runner.currentLane, 0);
    EXPECT_NEAR(w.runner.transform().position().x, 0.0f, 1e-4f);
}

// The two small values sit on either side of the edge: 0.09 is ignored and 0.1 already counts. The
// last tilt crosses two lanes, from 1 to -1, which takes two changes of a quarter second and fits
// in the second given.
TEST(Runner, TiltIsALevelWithADeadZone) {
    Runner w;
    w.runner.changeControl(0);
    w.input->script().tilt(0.09f);
    w.seconds(0.5);
    EXPECT_EQ(w.runner.currentLane, 0) << "inside the dead zone";
    w.input->script().tilt(0.1f);
    w.seconds(1.0);
    EXPECT_EQ(w.runner.currentLane, 1) << "held right: moves right and stays there";
    w.input->script().tilt(0.0f);
    w.seconds(1.0);
    EXPECT_EQ(w.runner.currentLane, 1) << "level does not bring it back";
    w.input->script().tilt(-0.5f);
    w.seconds(1.0);
    EXPECT_EQ(w.runner.currentLane, -1);
}

TEST(Runner, UnderTheTiltSchemeADTiltOnADesktop) {
    struct Case {
        const char* name;
        bool stored;  // the scheme comes from the store at the start, else from the settings
    };
    for (const Case c : {Case{"stored", true}, Case{"chosen in the run", false}}) {
        SCOPED_TRACE(c.name);
        RunWorld w;
        // The scheme is stored before the runner is built because it is read when the runner
        // starts; the other case switches it afterwards through changeControl().
        if (c.stored) w.prefs->setInt("Control", 0);
        PlayerMovement& runner = w.makeRunner();
        w.frames(3);
        if (!c.stored) runner.changeControl(0);
        // Held, a tilt key is a level: D from the middle goes right and stays; A goes all the way left.
        w.input->script().keyDown(kv::Key::D).wait(60).keyUp(kv::Key::D);
        w.seconds(1.5);
        EXPECT_EQ(runner.currentLane, 1);
        w.input->script().keyDown(kv::Key::A).wait(90).keyUp(kv::Key::A);
        w.seconds(2.0);
        EXPECT_EQ(runner.currentLane, -1);

        // Back on swipes, A/D are swipes again: one lane per press.
        runner.changeControl(1);
        // Starting from lane -1, the held key must end in lane 0. Were it still treated as a
        // level, the runner would go on to lane 1.
        w.input->script().keyPress(kv::Key::D, 30);
        w.seconds(1.0);
        EXPECT_EQ(runner.currentLane, 0);
    }
}

TEST(Runner, SwipeSchemeIgnoresTilt) {
    Runner w;
    w.input->script().tilt(0.8f);
    w.seconds(1.0);
    EXPECT_EQ(w.runner.currentLane, 0);
}

// The flag is set directly, without a power-up. Checking for Nothing after the up and down swipes
// also proves that the lane did not move, since observe() looks at the lane first.
TEST(Runner, FlyingRefusesJumpAndSlideButChangesLaneWithoutLeftTrigger) {
    Runner w;
    w.runner.isflying = true;
    w.drag({0, 80});
    EXPECT_EQ(w.observe(0), Did::Nothing);
    w.drag({0, -80});
    EXPECT_EQ(w.observe(0), Did::Nothing);
    w.drag({-80, 0});
    EXPECT_EQ(w.runner.currentLane, -1);
    EXPECT_FALSE(w.anim.isInState("DodgeLeft"));
}

// The climb stops at the first step that reaches the limit, so the height may end slightly above
// it, here by less than 0.2. Afterwards the height is held while z still grows by 5 in a second,
// and once the flag is cleared the runner sinks by the same 5 per second down to the floor.
TEST(Runner, FlyingClimbsToTheLimitThenHoldsAndFallsBackAfterwards) {
    Runner w;
    w.runner.speed = 5.0f;
    w.runner.isflying = true;
    w.seconds(4.0);
    const glm::vec3 high = w.runner.transform().position();
    EXPECT_GE(high.y, w.runner.YaxisLimit);
    EXPECT_LT(high.y, w.runner.YaxisLimit + 0.2f);
    w.seconds(1.0);
    EXPECT_NEAR(w.runner.transform().position().y, high.y, 1e-3f) << "holds its height";
    EXPECT_NEAR(w.runner.transform().position().z - high.z, 5.0f, 0.15f) << "keeps running";
    w.runner.isflying = false;
    w.seconds(1.0);
    EXPECT_NEAR(high.y - w.runner.transform().position().y, 5.0f, 0.15f) << "falls at running speed";
    w.seconds(2.0);
    EXPECT_NEAR(w.runner.transform().position().y, 0.0f, 0.1f) << "until grounded";
}

TEST(Runner, DownOrPausedDoesNothing) {
    // The conditional picks which flag to write: the first pass clears isAlive, the second sets
    // ispause. Each pass has its own world, so the two states are never mixed.
    for (int which = 0; which < 2; ++which) {
        Runner w;
        (which == 0 ? w.runner.isAlive : w.runner.ispause) = which == 0 ? false : true;
        const glm::vec3 before = w.runner.transform().position();
        w.drag({-80, 0});
        w.seconds(1.0);
        EXPECT_EQ(w.runner.transform().position(), before);
        EXPECT_EQ(w.runner.currentLane, 0);
    }
}

// Movement advances in fixed steps that need not line up with the end of the last frame, hence the
// small tolerance on the distance.
TEST(Runner, RunsForwardAtItsSpeedInFixedSteps) {
    Runner w;
    const float z0 = w.runner.transform().position().z;
    w.seconds(2.0);
    EXPECT_NEAR(w.runner.transform().position().z - z0, 2.0f * w.runner.speed, 0.07f);
}

// Uses the plain world because the Runner fixture starts its runner in the constructor, too early
// for the stored setting to be read.
TEST(Runner, SoundOffAtStartMutesUntilUnmuted) {
    RunWorld w;
    w.prefs->setInt("Sound", 0);
    PlayerMovement& runner = w.makeRunner();
    w.frames(2);
    EXPECT_TRUE(runner.audiosource->mute());
    runner.SetAudioMute(false);
    EXPECT_FALSE(runner.audiosource->mute());
}

}  // namespace
