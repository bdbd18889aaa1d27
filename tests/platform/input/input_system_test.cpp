// Touch phases, the mouse as first touch, the desktop key mapping, scripted timelines and UI hooks.
#include "platform/input/input_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv {
namespace {

// Drives an InputSystem by queuing events on its script and polling it frame by frame, then checks
// what game code would read: touches, mouse buttons, keys, tilt, back and the interface queries.
// The fixture holds a fresh InputSystem per test and helpers that turn a finger's phase into a
// word, so a whole gesture can be compared as a list. Frames count from 0, and the first poll
// delivers frame 0; a script call places its event at the script's current position, which wait
// and at move. State is read after a poll, since that is when queued events take effect.
struct Input : ::testing::Test {
    InputSystem input;
    // Polls and returns the phases of the touch with the finger id, "-" when it is absent.
    std::string phaseOf(int fingerId) const {
        for (int i = 0; i < input.touchCount(); ++i)
            if (input.getTouch(i).fingerId == fingerId) return phaseName(input.getTouch(i).phase);
        return "-";
    }
    static std::string phaseName(TouchPhase p) {
        switch (p) {
            case TouchPhase::Began:
                return "Began";
            case TouchPhase::Moved:
                return "Moved";
            case TouchPhase::Stationary:
                return "Stationary";
            case TouchPhase::Ended:
                return "Ended";
            case TouchPhase::Canceled:
                return "Canceled";
        }
        // Reached just for a value outside the enum. The switch has no default, so a compiler that
        // checks enum switches can point out a newly added phase.
        return "?";
    }
    // Phases of one finger over the next n frames.
    std::vector<std::string> phases(int fingerId, int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            // Polls before reading, so the first entry describes the coming frame and not the one
            // already polled. A test that has polled before calling this gets the frames after
            // that.
            input.poll();
            out.push_back(phaseOf(fingerId));
        }
        return out;
    }
    // Points at the input's own touch, or is null when the finger isn't down. Fetch it again after
    // a poll, because the touch may have moved or left the list by then.
    const Touch* touch(int fingerId) const {
        for (int i = 0; i < input.touchCount(); ++i)
            if (input.getTouch(i).fingerId == fingerId) return &input.getTouch(i);
        return nullptr;
    }
};

using ::testing::ElementsAre;

// ---- touches ---------------------------------------------------------------------------------

class ScriptedSwipe : public Input, public ::testing::WithParamInterface<SwipeDirection> {};

TEST_P(ScriptedSwipe, ArrivesAsBeganMovedMovedEndedAlongItsDirection) {
    const SwipeDirection dir = GetParam();
    input.script().swipe(dir);
    const glm::vec2 centre{input.screenWidth() / 2.0f, input.screenHeight() / 2.0f};
    glm::vec2 travelled{0.0f};
    std::vector<std::string> seen;
    glm::vec2 start{}, end{};
    for (int f = 0; f < InputScript::kSwipeFrames; ++f) {
        input.poll();
        ASSERT_EQ(input.touchCount(), 1);
        const Touch& t = input.getTouch(0);
        seen.push_back(phaseName(t.phase));
        // Summed over the frames so that it can be compared with end minus start below: a delta
        // lost or counted twice in one frame would make the two differ.
        travelled += t.deltaPosition;
        if (f == 0) start = t.position;
        end = t.position;
        EXPECT_EQ(t.startPosition, centre);
    }
    EXPECT_THAT(seen, ElementsAre("Began", "Moved", "Moved", "Ended"));
    EXPECT_EQ(start, centre);
    EXPECT_EQ(end - start, travelled) << "deltas add up to the whole way";
    const glm::vec2 way = end - start;
    EXPECT_FLOAT_EQ(glm::length(way), input.swipeLength());
    // Both vectors have length 1, so their dot product is the cosine of the angle between them;
    // 0.999 allows about 2.6 degrees of deviation.
    EXPECT_GT(glm::dot(glm::normalize(way), swipeVector(dir)), 0.999f);
    input.poll();
    EXPECT_EQ(input.touchCount(), 0) << "an ended touch is gone the frame after";
}

INSTANTIATE_TEST_SUITE_P(AllDirections, ScriptedSwipe,
                         ::testing::Values(SwipeDirection::Up, SwipeDirection::Down, SwipeDirection::Left,
                                           SwipeDirection::Right),
                         [](const auto& info) { return std::string(swipeDirectionName(info.param)); });

TEST_F(Input, SwipesUpwardsGrowScreenYBecauseTheOriginIsBottomLeft) {
    input.script().swipe(SwipeDirection::Up);
    input.poll();
    const float y0 = input.getTouch(0).position.y;
    // Began came in the first poll, so three more reach the swipe's fourth and last frame, where
    // the touch is still listed as Ended with its final position.
    for (int i = 0; i < 3; ++i) input.poll();
    EXPECT_GT(input.getTouch(0).position.y, y0);
}

TEST_F(Input, TouchThatEndsInTheFrameItBeganShowsBeganThenEnded) {
    // Both events are queued for frame 0. The end is held back to frame 1, otherwise game code
    // that reads once per frame would never see this touch begin.
    input.script().touchBegin({10, 20}).touchEnd({30, 20});
    EXPECT_THAT(phases(0, 3), ElementsAre("Began", "Ended", "-"));
}

TEST_F(Input, TouchWithoutMovementIsStationaryAndMovesAccumulateWithinAFrame) {
    // The wait puts both moves in frame 2, leaving frame 1 without an event. Their effect adds up
    // to one delta from (100, 100) to (110, 130), which is (10, 30), and frame 3 is quiet again.
    input.script().touchBegin({100, 100}).wait(2).touchMove({110, 100}).touchMove({110, 130});
    input.poll();
    input.poll();
    EXPECT_EQ(phaseOf(0), "Stationary");
    EXPECT_EQ(touch(0)->deltaPosition, glm::vec2(0));
    input.poll();
    EXPECT_EQ(phaseOf(0), "Moved");
    EXPECT_EQ(touch(0)->deltaPosition, glm::vec2(10, 30));
    input.poll();
    EXPECT_EQ(phaseOf(0), "Stationary");
}

TEST_F(Input, CancelledTouchKeepsItsPositionAndLeavesNextFrame) {
    input.script().touchBegin({5, 6}).wait(1).touchCancel();
    EXPECT_THAT(phases(0, 3), ElementsAre("Began", "Canceled", "-"));
}

TEST_F(Input, FingersAreListedInTheOrderTheyBeganAndOutOfRangeIndicesGiveNothing) {
    // Finger 3 begins before finger 1, so a list sorted by finger id would fail here. Indices 2
    // and -1 lie outside the two touches and yield a touch with finger 0 at the origin.
    input.script().touchBegin({1, 1}, 3).wait(1).touchBegin({2, 2}, 1);
    input.poll();
    input.poll();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 3);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_EQ(input.getTouch(2).fingerId, 0);
    EXPECT_EQ(input.getTouch(-1).position, glm::vec2(0));
}

TEST_F(Input, AFingerThatTouchesAgainAtOnceStartsAFreshTouchAfterTheEndedOne) {
    // The end and the new begin share frame 1. One finger can show a single phase per frame, so
    // Ended is reported there and the second touch begins in frame 2.
    input.script().touchBegin({1, 1}).wait(1).touchEnd({1, 1}).touchBegin({50, 50});
    EXPECT_THAT(phases(0, 3), ElementsAre("Began", "Ended", "Began"));
    EXPECT_EQ(touch(0)->position, glm::vec2(50, 50));
}

// ---- the scripted timeline ---------------------------------------------------------------------

TEST_F(Input, GesturesPushedAtRunTimeStartNextFrameAndFollowOneAnother) {
    // Ten polls move the clock on to frame 10, so gestures pushed now must not be placed at frame
    // 0. Each swipe takes four frames, which makes eight, and the ninth entry shows the finger
    // gone.
    for (int i = 0; i < 10; ++i) input.poll();
    input.script().swipe(SwipeDirection::Left).swipe(SwipeDirection::Up);
    EXPECT_THAT(phases(0, 9),
                ElementsAre("Began", "Moved", "Moved", "Ended", "Began", "Moved", "Moved", "Ended", "-"));
    EXPECT_TRUE(input.script().idle());
}

TEST_F(Input, EventsStampedInThePastArriveInTheComingFrame) {
    // Frames 0 to 4 are over after this loop, so the events stamped 1 and 2 below are both late.
    // They arrive together in frame 5 and are not dropped.
    for (int i = 0; i < 5; ++i) input.poll();
    InputEvent late;
    late.frame = 1;
    late.type = InputEventType::Back;
    input.script().push(late);
    input.script().at(2).keyDown(Key::Space);
    input.poll();
    EXPECT_TRUE(input.backPressed());
    EXPECT_TRUE(input.getKeyDown(Key::Space));
}

TEST_F(Input, AbsoluteFramesAndWaitsPlaceEvents) {
    // The first back is placed at frame 3 and the wait moves the position to 5, so the list below,
    // which starts at frame 0, is true at indices 3 and 5.
    input.script().at(3).back().wait(2).back();
    std::vector<bool> pressed;
    for (int i = 0; i < 7; ++i) {
        input.poll();
        pressed.push_back(input.backPressed());
    }
    EXPECT_THAT(pressed, ElementsAre(false, false, false, true, false, true, false));
}

TEST_F(Input, ATimelineThatNeverRunsDryKeepsDeliveringInOrder) {
    for (int f = 0; f < 500; ++f) {
        // Pushed five frames ahead of the coming one: the event made at f = 0 arrives at f = 5,
        // hence the comparison below. After the last round, the events for frames 500 to 504 are
        // still waiting, which gives the final count of 5.
        input.script().at(input.nextFrame() + 5).back();
        input.poll();
        ASSERT_EQ(input.backPressed(), f >= 5) << "frame " << f;
    }
    EXPECT_EQ(input.script().pending(), 5u);
}

TEST_F(Input, ClearDropsWhatIsWaiting) {
    input.script().swipe(SwipeDirection::Down);
    input.poll();
    // The swipe's first event has been delivered by now and the others are waiting. Clearing
    // removes those, including the one that would have lifted the finger.
    input.script().clear();
    input.poll();
    EXPECT_EQ(phaseOf(0), "Stationary") << "the touch that began stays down: only waiting events go";
    EXPECT_TRUE(input.script().idle());
}

// ---- mouse -----------------------------------------------------------------------------------

TEST_F(Input, LeftMouseButtonIsTheFirstTouchWithPhases) {
    // Waits add up, so the move falls in frame 2 and the release in frame 3. Frame 1 stays empty
    // to show the held button as a stationary touch.
    input.script().mouseDown({200, 300}).wait(1).wait(1).mouseMove({220, 310}).wait(1).mouseUp({230, 310});
    input.poll();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, InputSystem::kMouseFinger);
    EXPECT_EQ(phaseOf(0), "Began");
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(200, 300));
    input.poll();
    EXPECT_EQ(phaseOf(0), "Stationary");
    EXPECT_FALSE(input.getMouseButtonDown(0));
    input.poll();
    EXPECT_EQ(phaseOf(0), "Moved");
    EXPECT_EQ(touch(0)->deltaPosition, glm::vec2(20, 10));
    EXPECT_EQ(input.mousePosition(), glm::vec2(220, 310));
    input.poll();
    EXPECT_EQ(phaseOf(0), "Ended");
    // The release carries its own position, which the ending touch takes over although no separate
    // move to (230, 310) was sent.
    EXPECT_EQ(touch(0)->position, glm::vec2(230, 310));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    input.poll();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Input, OtherButtonsAndAnUnmappedMouseMakeNoTouch) {
    input.script().mouseDown({1, 1}, 1).mouseDown({1, 1}, 2);
    input.poll();
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_EQ(input.touchCount(), 0);
    // An index beyond the mouse's buttons reads as not pressed.
    EXPECT_FALSE(input.getMouseButton(7));

    // With the mapping off the left button still reports its press as a button, but no longer
    // makes a touch.
    input.setDesktopMapping(false);
    input.script().mouseDown({1, 1});
    input.poll();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Input, TheMouseNeverEndsAScriptedTouchOfTheSameFinger) {
    // The script's default finger is 0, the same id the mouse uses. The release comes without a
    // press before it, so it has no touch of its own to end and must leave the scripted one alone.
    input.script().touchBegin({10, 10}).wait(1).mouseUp({90, 90});
    input.poll();
    input.poll();
    EXPECT_EQ(phaseOf(0), "Stationary");
}

TEST_F(Input, ReleasingTheButtonAfterTheMappingWentOffStillEndsItsTouch) {
    input.script().mouseDown({1, 1}).wait(1).mouseUp({2, 2});
    input.poll();
    // Switched off between the press and the release. If the release were then ignored as a touch
    // event, the finger would stay down for good.
    input.setDesktopMapping(false);
    EXPECT_THAT(phases(0, 2), ElementsAre("Ended", "-"));
}

TEST_F(Input, MouseMovesWithoutAButtonMoveNoTouch) {
    input.script().mouseMove({40, 40});
    input.poll();
    EXPECT_EQ(input.touchCount(), 0);
    // With no touch present the pointer falls back to the mouse position.
    EXPECT_EQ(input.pointerPosition(), glm::vec2(40, 40));
}

TEST_F(Input, AFingerDrivesMouseButtonZeroAsOnAPhone) {
    // Finger 4 and not 0, so the check can't pass merely because the finger has the mouse's own
    // id. Button 0 and the mouse position follow the touch through its press, move and release.
    input.script().touchBegin({10, 10}, 4).wait(1).touchMove({20, 10}, 4).wait(1).touchEnd({30, 10}, 4);
    input.poll();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(10, 10));
    input.poll();
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(20, 10));
    input.poll();
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(30, 10));
}

TEST_F(Input, PointerIsTheFirstTouchWhileThereIsOne) {
    // Both land in frame 0, so two positions compete for the pointer, and the touch at (70, 80)
    // wins over the mouse at (5, 5).
    input.script().mouseMove({5, 5}).touchBegin({70, 80}, 2);
    input.poll();
    EXPECT_EQ(input.pointerPosition(), glm::vec2(70, 80));
}

// ---- desktop keys ----------------------------------------------------------------------------

enum class Effect { Swipe, Tilt, Back, Nothing };

// One key and what holding it should do. The direction counts for Swipe rows and the tilt for Tilt
// rows; the other rows carry Up and 0 as fillers that the test does not use.
struct KeyCase {
    const char* name;
    Key key;
    bool tiltKeys;
    Effect effect;
    SwipeDirection direction;  // for swipes
    float tilt;                // accelerometer x while held, for tilts
};

class DesktopKeys : public Input, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DesktopKeys, MapToSwipesTiltOrBack) {
    const KeyCase& c = GetParam();
    input.setTiltKeys(c.tiltKeys);
    // The key goes down in frame 0 and up in frame 6, so the six polls of the loop see it held and
    // the poll after the loop sees the release.
    input.script().keyDown(c.key).wait(6).keyUp(c.key);
    std::vector<std::string> swipePhases;
    glm::vec2 start{}, end{};
    bool back = false;
    for (int f = 0; f < 6; ++f) {
        input.poll();
        EXPECT_TRUE(input.getKey(c.key));
        // Collects back presses over the whole hold, while the check below pins frame 0. Together
        // they show that the key did or did not act, and that it acted on the press.
        back = back || input.backPressed();
        if (f == 0) {
            EXPECT_EQ(input.backPressed(), c.effect == Effect::Back);
        }
        if (const Touch* t = touch(InputSystem::kKeySwipeFinger)) {
            swipePhases.push_back(phaseName(t->phase));
            if (t->phase == TouchPhase::Began) start = t->position;
            end = t->position;
        }
        // Checked in each held frame, so a tilt must last as long as the key, and keys with
        // another effect must leave the phone level.
        EXPECT_FLOAT_EQ(input.acceleration().x, c.effect == Effect::Tilt ? c.tilt : 0.0f);
    }
    if (c.effect == Effect::Swipe) {
        EXPECT_THAT(swipePhases, ElementsAre("Began", "Moved", "Moved", "Ended"))
            << "one swipe however long held";
        EXPECT_GT(glm::dot(glm::normalize(end - start), swipeVector(c.direction)), 0.999f);
        EXPECT_GE(glm::length(end - start), input.swipeLength());
    } else {
        EXPECT_TRUE(swipePhases.empty());
    }
    EXPECT_EQ(back, c.effect == Effect::Back) << "the back key is one frame's event, not a level";
    input.poll();
    EXPECT_TRUE(input.getKeyUp(c.key));
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.0f) << "releasing a tilt key levels the phone";
}

// A and D change their role with tiltKeys, from swipes to tilts. The arrows and W stay swipes
// under it, and Q and E tilt whether it is on or off.
const KeyCase kKeyCases[] = {
    {"LeftArrow", Key::Left, false, Effect::Swipe, SwipeDirection::Left, 0},
    {"RightArrow", Key::Right, false, Effect::Swipe, SwipeDirection::Right, 0},
    {"UpArrow", Key::Up, false, Effect::Swipe, SwipeDirection::Up, 0},
    {"DownArrow", Key::Down, false, Effect::Swipe, SwipeDirection::Down, 0},
    {"W", Key::W, false, Effect::Swipe, SwipeDirection::Up, 0},
    {"S", Key::S, false, Effect::Swipe, SwipeDirection::Down, 0},
    {"A", Key::A, false, Effect::Swipe, SwipeDirection::Left, 0},
    {"D", Key::D, false, Effect::Swipe, SwipeDirection::Right, 0},
    {"ArrowUnderTilt", Key::Left, true, Effect::Swipe, SwipeDirection::Left, 0},
    {"WUnderTilt", Key::W, true, Effect::Swipe, SwipeDirection::Up, 0},
    {"AUnderTilt", Key::A, true, Effect::Tilt, SwipeDirection::Up, -InputSystem::kKeyTilt},
    {"DUnderTilt", Key::D, true, Effect::Tilt, SwipeDirection::Up, InputSystem::kKeyTilt},
    {"Q", Key::Q, false, Effect::Tilt, SwipeDirection::Up, -InputSystem::kKeyTilt},
    {"E", Key::E, false, Effect::Tilt, SwipeDirection::Up, InputSystem::kKeyTilt},
    {"QUnderTilt", Key::Q, true, Effect::Tilt, SwipeDirection::Up, -InputSystem::kKeyTilt},
    {"Escape", Key::Escape, false, Effect::Back, SwipeDirection::Up, 0},
    {"PhoneBack", Key::Back, false, Effect::Back, SwipeDirection::Up, 0},
    {"Space", Key::Space, false, Effect::Nothing, SwipeDirection::Up, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, DesktopKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Input, KeySwipesQueueBehindEachOtherAndAutoRepeatIsNoNewPress) {
    // Two presses give two swipes of four frames, the second starting after the first has ended.
    // Had the repeated press counted, a third swipe would show Began in the ninth frame where "-"
    // is expected.
    input.script().keyPress(Key::Left).keyPress(Key::Up);
    input.script().at(0).keyDown(Key::Left);  // a repeat while held: no second edge
    std::vector<std::string> seen = phases(InputSystem::kKeySwipeFinger, 9);
    EXPECT_THAT(seen,
                ElementsAre("Began", "Moved", "Moved", "Ended", "Began", "Moved", "Moved", "Ended", "-"));
}

TEST_F(Input, DesktopMappingOffLeavesKeysAsKeys) {
    input.setDesktopMapping(false);
    // One key from each mapped group: a swipe, a tilt and back. All three must remain plain key
    // presses.
    input.script().keyDown(Key::Left).keyDown(Key::Q).keyDown(Key::Escape);
    input.poll();
    EXPECT_TRUE(input.getKeyDown(Key::Left));
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.0f);
    EXPECT_FALSE(input.backPressed());
}

TEST_F(Input, TiltKeysOverrideTheReadingWhileHeldAndBothTogetherCancel) {
    input.script()
        .tilt(0.3f)
        .wait(1)
        .keyDown(Key::Q)
        .wait(1)
        .keyDown(Key::E)
        .wait(1)
        .keyUp(Key::Q)
        .wait(1)
        .keyUp(Key::E);
    std::vector<float> x;
    for (int i = 0; i < 5; ++i) {
        input.poll();
        x.push_back(input.acceleration().x);
    }
    // Frame by frame: the reading of 0.3, Q alone, both keys, E alone, then neither. With both
    // held the result is the reading again and not 0.
    EXPECT_THAT(x, ElementsAre(0.3f, -InputSystem::kKeyTilt, 0.3f, InputSystem::kKeyTilt, 0.3f));
}

TEST_F(Input, TiltSetsXAloneOrTheWholeReading) {
    input.poll();
    EXPECT_EQ(input.acceleration(), glm::vec3(0, 0, -1)) << "lying flat";
    // Changes x and keeps y and z, so the phone still counts as lying flat with -1 in z. The
    // acceleration call further down replaces all three values.
    input.script().tilt(-0.2f);
    input.poll();
    EXPECT_EQ(input.acceleration(), glm::vec3(-0.2f, 0, -1));
    input.script().acceleration({0.1f, -0.9f, -0.3f});
    input.poll();
    EXPECT_EQ(input.acceleration(), glm::vec3(0.1f, -0.9f, -0.3f));
}

// ---- screen and interface hooks --------------------------------------------------------------

struct LeftHalfIsUi : UiHitTester {
    // A made-up address that serves as a recognisable value. The tests compare it and must not
    // dereference it.
    GameObject* object = reinterpret_cast<GameObject*>(0x10);
    bool isPointerOverUi(glm::vec2 p) const override { return p.x < 100; }
    // Appends without clearing, so an empty list at the start is up to the caller.
    void raycast(glm::vec2 p, std::vector<UiRaycastHit>& hits) const override {
        if (p.x < 100) hits.push_back({object, 2});
    }
    std::optional<glm::vec2> locateButton(std::string_view name) const override {
        if (name == "Play") return glm::vec2(40, 50);
        return std::nullopt;
    }
};

TEST_F(Input, WithoutAWidgetLayerNothingIsUnderThePointer) {
    input.script().mouseMove({10, 10});
    input.poll();
    EXPECT_FALSE(input.isPointerOverUi());
    // Starts with one stale hit, because an empty list would pass even if raycastUi left it
    // untouched.
    std::vector<UiRaycastHit> hits{{nullptr, 1}};
    input.raycastUi({10, 10}, hits);
    EXPECT_TRUE(hits.empty()) << "raycasts start from an empty list";
}

TEST_F(Input, ARegisteredTesterAnswersForThePointer) {
    LeftHalfIsUi ui;
    input.setUiHitTester(&ui);
    input.script().mouseMove({10, 10});
    input.poll();
    EXPECT_TRUE(input.isPointerOverUi());
    EXPECT_FALSE(input.isPointerOverUi({500, 10}));
    std::vector<UiRaycastHit> hits;
    input.raycastUi({10, 10}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, ui.object);
    // The tester is a local of this test while the input belongs to the fixture and outlives it,
    // so the pointer is taken back before the tester is gone. Afterwards the pointer is over
    // nothing, as with no tester at all.
    input.setUiHitTester(nullptr);
    EXPECT_FALSE(input.isPointerOverUi());
}

TEST(InputInEngine, IsAServicePolledEachFrameAndFindsTheWidgetLayerThere) {
    Engine engine({.headless = true});
    InputSystem& input = InputSystem::install(engine);
    EXPECT_EQ(&InputSystem::of(engine), &input);
    LeftHalfIsUi ui;
    // The tester is offered to the engine and not handed to the input, which has to find it among
    // the services. It is lent, so it is removed below before it goes out of scope ahead of the
    // engine.
    engine.services().provideBorrowed<UiHitTester>(&ui);
    input.script().touchBegin({20, 20});
    // Polls the input as part of the frame; the test makes no poll call of its own, so the touch
    // can't appear in any other way.
    engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(input.isPointerOverUi());
    engine.services().remove<UiHitTester>();
}

TEST(InputInEngine, WithoutOneGameCodeGetsAnIdleInput) {
    Engine engine({.headless = true});
    // No input was installed in this engine, yet the lookup gives a usable object, so game code
    // needs no null check.
    InputSystem& idle = InputSystem::of(engine);
    EXPECT_EQ(idle.touchCount(), 0);
    EXPECT_FALSE(idle.isPointerOverUi());
    idle.setScreenSize(2400, 1080);
    idle.setTiltKeys(true);
    // Each engine has its own idle input, so a setting made through one never reaches another.
    Engine other({.headless = true});
    InputSystem& otherIdle = InputSystem::of(other);
    EXPECT_NE(&otherIdle, &idle);
    EXPECT_EQ(otherIdle.screenWidth(), 1280);
    EXPECT_FALSE(otherIdle.tiltKeys());
    // A second lookup returns the same object, so settings made on the idle input are kept between
    // calls.
    EXPECT_EQ(&InputSystem::of(engine), &idle);
}

TEST_F(Input, ScreenSizeDefaultsToTheHeadlessScreenAndIgnoresNonsense) {
    EXPECT_EQ(input.screenWidth(), 1280);
    EXPECT_EQ(input.screenHeight(), 720);
    // A width of 0 makes the whole size invalid: the old width stays in place.
    input.setScreenSize(0, 500);
    EXPECT_EQ(input.screenWidth(), 1280);
    int told = 0;
    // Packs both numbers into one value to compare: 2400 * 10000 + 1080 = 24001080.
    input.setScreenSizeListener([&](int w, int h) { told = w * 10000 + h; });
    input.script().screenSize(2400, 1080);
    input.poll();
    EXPECT_EQ(input.screenWidth(), 2400);
    EXPECT_EQ(told, 24001080);
    // A quarter of the shorter side: 1080 / 4 = 270.
    EXPECT_FLOAT_EQ(input.swipeLength(), 270.0f);
}

}  // namespace
}  // namespace kv
