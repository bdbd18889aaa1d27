// Clicks: scripted touches travel through the input layer to button handlers, with press tint,
// disabled buttons, hidden panels, cancelled and moved-off touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_world.h"

namespace kv {
namespace {

using test::UiWorld;

// Drives two buttons with scripted touches, mouse events and keys that pass through the input
// layer, and records which handlers ran. ClickWorld stacks Play above Shop in the middle of a
// 1280x720 screen, and their handlers append names to a shared log. A test queues events in the
// input script, then runs frames to deliver them, so it must step the world before checking the
// log or the pressed state. The UiEvent tests at the end need no world and call the listener list
// directly.
struct ClickWorld : UiWorld {
    ClickWorld() : UiWorld({1280, 720}, {}, /*withInput=*/true) {
        canvasObject = canvas();
        play = button("Play", canvasObject, {0.5f, 0.5f}, {200, 80}, {0, 100});
        shop = button("Shop", canvasObject, {0.5f, 0.5f}, {200, 80}, {0, -100});
        play->onClick.addListener([this] { log.push_back("play"); });
        shop->onClick.addListener([this] { log.push_back("shop"); });
        // Runs one whole frame with the buttons in place before a test aims its first touch at
        // them.
        frame();
    }
    glm::vec2 at(Button* b) { return centreOf(&b->gameObject()); }
    // Stops waiting after 20 frames, so a longer script would be cut off without an error. The
    // extra frames give the last event time to reach the buttons.
    void runUntilIdle(int extra = 2) {
        for (int i = 0; i < 20 && !input->script().idle(); ++i) frame();
        for (int i = 0; i < extra; ++i) frame();
    }

    GameObject* canvasObject = nullptr;
    Button* play = nullptr;
    Button* shop = nullptr;
    std::vector<std::string> log;
};

TEST(UiClicks, ATapOnAButtonRunsItsHandlersOnceOnRelease) {
    ClickWorld w;
    w.play->onClick.addListener([&] { w.log.push_back("play again"); });
    w.input->script().touchBegin(w.at(w.play));
    w.frame();
    EXPECT_TRUE(w.log.empty());  // a press alone is no click
    EXPECT_TRUE(w.play->isPressed());
    w.input->script().touchEnd(w.at(w.play));
    w.runUntilIdle();
    // Handlers run in the order they were added, the constructor's first.
    EXPECT_EQ(w.log, (std::vector<std::string>{"play", "play again"}));
    EXPECT_FALSE(w.play->isPressed());
    // Counts clicks and not handler calls: two handlers ran for this one.
    EXPECT_EQ(w.ui->stats().clicks, 1u);
}

TEST(UiClicks, TheMouseIsTheFirstTouchOnTheDesktop) {
    ClickWorld w;
    // The wait keeps press and release in different frames.
    w.input->script().mouseDown(w.at(w.shop)).wait(1).mouseUp(w.at(w.shop));
    w.runUntilIdle();
    EXPECT_EQ(w.log, (std::vector<std::string>{"shop"}));
}

// What counts is the button under the press and the button under the release; they must be the
// same one, whatever the pointer crossed in between.
TEST(UiClicks, OnlyAReleaseOverThePressedButtonClicks) {
    ClickWorld w;
    // Pressed on Play, released on Shop: neither.
    w.input->script().drag(w.at(w.play), w.at(w.shop), 4);
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());
    // Pressed on empty screen, released on Play: nothing either.
    w.input->script().drag({40, 40}, w.at(w.play), 3);
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());
    // Sliding off and back on before the release still clicks.
    w.input->script().touchBegin(w.at(w.play)).wait(1).touchMove({40, 40}).wait(1).touchEnd(w.at(w.play));
    w.runUntilIdle();
    EXPECT_EQ(w.log, (std::vector<std::string>{"play"}));
}

TEST(UiClicks, ACancelledTouchLetsGoWithoutAClick) {
    ClickWorld w;
    w.input->script().touchBegin(w.at(w.play)).wait(1).touchCancel();
    // The wait holds the cancel back, so this frame delivers the press alone and the button can be
    // seen pressed first.
    w.frame();
    EXPECT_TRUE(w.play->isPressed());
    w.runUntilIdle();
    EXPECT_FALSE(w.play->isPressed());
    EXPECT_TRUE(w.log.empty());
}

TEST(UiClicks, PressedButtonsShowThePressTintAndDisabledOnesTheDisabledTint) {
    ClickWorld w;
    EXPECT_EQ(w.play->currentTint(), w.play->colors.normal);
    w.input->script().touchBegin(w.at(w.play));
    w.frame();
    EXPECT_EQ(w.play->currentTint(), w.play->colors.pressed);
    w.input->script().touchEnd(w.at(w.play));
    w.runUntilIdle();
    EXPECT_EQ(w.play->currentTint(), w.play->colors.normal);
    w.shop->interactable = false;
    // No frame runs in between: the tint follows the interactable flag as soon as it is read.
    EXPECT_EQ(w.shop->currentTint(), w.shop->colors.disabled);
    EXPECT_EQ(w.play->tintedGraphic(), w.play->image());
}

TEST(UiClicks, DisabledButtonsAndButtonsOnHiddenPanelsTakeNoClicks) {
    ClickWorld w;
    w.shop->interactable = false;
    w.input->script().tap(w.at(w.shop));
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());
    EXPECT_FALSE(w.shop->isPressed());
    w.shop->interactable = true;
    w.input->script().tap(w.at(w.shop));
    w.runUntilIdle();
    EXPECT_EQ(w.log, (std::vector<std::string>{"shop"}));

    // The same button turned off between press and release gets no click either.
    w.log.clear();
    // The press lands while the button still accepts it, so it is the release that has to check
    // the flag again.
    w.input->script().touchBegin(w.at(w.shop));
    w.frame();
    w.shop->interactable = false;
    w.input->script().touchEnd(w.at(w.shop));
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());

    // Its component disabled: the click goes nowhere (there is no button above it).
    w.shop->interactable = true;
    // Disables the component but leaves interactable true, so the two switches are tested apart.
    w.shop->setEnabled(false);
    w.input->script().tap(w.at(w.shop));
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());

    w.play->gameObject().setActive(false);
    // A hidden object still exists, so its centre can be read and used as the spot to tap.
    const glm::vec2 where = w.at(w.play);
    w.input->script().tap(where);
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());
}

TEST(UiClicks, AHandlerThatHidesItsPanelOrDestroysItsButtonIsSafe) {
    ClickWorld w;
    GameObject* panel = w.panel("Pause Panel", w.canvasObject);
    // Resume covers y 330 to 390 and Play y 420 to 500, so a tap on Play's centre misses Resume
    // and meets the panel alone.
    Button* resume = w.button("Resume", panel, {0.5f, 0.5f}, {150, 60});
    int resumed = 0;
    resume->onClick.addListener([&] {
        ++resumed;
        panel->setActive(false);
    });
    resume->onClick.addListener([&] { ++resumed; });  // still runs: the click was already going
    w.frame();
    // The panel covers Play, so a tap there hits the panel and clicks nothing.
    w.input->script().tap(w.at(w.play));
    w.runUntilIdle();
    EXPECT_TRUE(w.log.empty());
    w.input->script().tap(w.at(resume));
    w.runUntilIdle();
    // Two from a single click: hiding the panel in the first handler does not stop the second.
    EXPECT_EQ(resumed, 2);
    EXPECT_FALSE(panel->activeSelf());
    w.input->script().tap(w.at(w.play));
    w.runUntilIdle();
    EXPECT_EQ(w.log, (std::vector<std::string>{"play"}));

    // Destroyed while held down: the release finds nothing and nothing breaks.
    w.input->script().touchBegin(w.at(w.shop));
    w.frame();
    // Destroyed between press and release, with a frame in between so that the object is gone
    // before the touch ends.
    w.engine.destroy(&w.shop->gameObject());
    w.frame();
    // Shop's centre written as numbers, 360 - 100 = 260, because the button can no longer be asked
    // for it.
    w.input->script().touchEnd({640, 260});
    w.runUntilIdle();
    EXPECT_EQ(w.log, (std::vector<std::string>{"play"}));
}

TEST(UiClicks, TwoFingersClickTwoButtonsAndKeySwipesPressNothing) {
    ClickWorld w;
    w.input->script()
        .touchBegin(w.at(w.play), 1)
        .touchBegin(w.at(w.shop), 2)
        .wait(1)
        .touchEnd(w.at(w.play), 1)
        .touchEnd(w.at(w.shop), 2);
    w.runUntilIdle();
    // Each finger keeps its own press, and the log follows the order of the releases.
    EXPECT_EQ(w.log, (std::vector<std::string>{"play", "shop"}));

    w.log.clear();
    // Reaches 300 pixels from the screen centre in each direction, so a touch produced by the key
    // there would land on it.
    Button* centre = w.button("Centre", w.canvasObject, {0.5f, 0.5f}, {600, 600});
    centre->onClick.addListener([&] { w.log.push_back("centre"); });
    w.input->script().keyPress(Key::Up);
    // Six extra frames instead of two leave time for a swipe made from the key to play out after
    // the script is idle.
    w.runUntilIdle(6);
    EXPECT_TRUE(w.log.empty());
    EXPECT_FALSE(centre->isPressed());
}

// A timeline written once presses the same buttons at every screen shape: the tap finds the button by
// name in the frame it begins. A name that is not shown then (hidden panel, unknown) presses nothing.
TEST(UiClicks, ATapAimedAtAButtonsNamePressesItAtEveryScreenShape) {
    const glm::ivec2 shapes[] = {{1280, 720}, {2340, 1080}, {1600, 720}, {1024, 768}};
    for (const glm::ivec2 shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
        UiWorld w(shape, {}, /*withInput=*/true);
        GameObject* canvas = w.canvas();
        // Anchored to a corner, so its pixels differ with every shape.
        Button* settings = w.button("Settings", canvas, {1.0f, 0.0f}, {90, 90}, {-60, 60});
        GameObject* panel = w.panel("Panel", canvas);
        Button* hidden = w.button("Hidden", panel, {0.5f, 0.5f}, {200, 80}, {0, 0});
        panel->setActive(false);
        std::vector<std::string> log;
        settings->onClick.addListener([&] { log.push_back("settings"); });
        hidden->onClick.addListener([&] { log.push_back("hidden"); });
        w.frame();
        w.input->script().tapWidget("Hidden").tapWidget("Nowhere").tapWidget("Settings");
        for (int i = 0; i < 8; ++i) w.frame();
        EXPECT_EQ(log, (std::vector<std::string>{"settings"}));
        EXPECT_FALSE(settings->isPressed());
    }
}

TEST(UiEvents, HandlersAddedOrRemovedWhileRunningTakeEffectNextTime) {
    UiEvent event;
    std::vector<int> calls;
    event.addListener([&] {
        calls.push_back(1);
        event.addListener([&] { calls.push_back(3); });  // as an offer panel re-adding its loader
    });
    event.addListener([&] { calls.push_back(2); });
    event.invoke();
    // The listener added during the call is not part of that call.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    event.invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // Both invocations ran the first listener, and each added one: two at the start plus two.
    EXPECT_EQ(event.listenerCount(), 4u);

    UiEvent stopping;
    calls.clear();
    stopping.addListener([&] {
        calls.push_back(1);
        stopping.removeAllListeners();
    });
    stopping.addListener([&] { calls.push_back(2); });
    stopping.invoke();
    // Removal acts at once, unlike adding: the second listener is skipped within the same call.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_EQ(stopping.listenerCount(), 0u);
}

TEST(UiEvents, ClickingInCodeRunsTheHandlersEvenWhenNotInteractable) {
    ClickWorld w;
    w.play->interactable = false;
    // Calls the handlers directly, with no touch and no frame, so the interactable check on
    // touches does not apply.
    w.play->click();  // a countdown pressing its button for the player
    EXPECT_EQ(w.log, (std::vector<std::string>{"play"}));
}

}  // namespace
}  // namespace kv
