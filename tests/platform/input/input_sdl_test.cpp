// SDL events fed to the input system, without SDL ever being initialised.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/input/support/sdl_events.h"

namespace kv {
namespace {

using namespace test_events;

// Builds SDL events by hand, feeds them to an InputSystem and checks what the next poll makes of
// them. Each test hands over events first, then polls, and reads touches, buttons and keys only
// after that. Positions assume the default 1280 by 720 screen with y counted from the bottom, so
// row 0 becomes 719 and row 719 becomes 0.
TEST(InputFromSdl, MouseRowsAreFlippedToABottomLeftOrigin) {
    InputSystem input;
    input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 0));
    input.poll();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(100, 719)) << "the top row is the highest y";
    input.handleSdlEvent(mouseMotion(100, 719));
    input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 719));
    input.poll();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(100, 0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
}

TEST(InputFromSdl, RightAndMiddleButtonsAreButtonsOneAndTwo) {
    InputSystem input;
    // SDL numbers the middle button 2 and the right one 3, so the mapping to 2 and 1 is not a
    // plain shift by one.
    input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1));
    input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1));
    // The extra button has no counterpart here, so it must neither press button 0 nor make a
    // touch.
    input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1));
    input.poll();
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputFromSdl, FingersAreTouchesAndTheirMouseMirrorIsIgnored) {
    InputSystem input;
    // SDL gives finger positions as fractions of the window. 0.5 of 1280 is x 640, and 0.25 of 720
    // is row 180, which flips to y 719 - 180 = 539.
    input.handleSdlEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    // SDL marks the mouse events it derives from a finger with this id, which tells them apart
    // from a real mouse.
    input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 180, SDL_TOUCH_MOUSEID));
    input.handleSdlEvent(mouseMotion(640, 180, SDL_TOUCH_MOUSEID));
    input.poll();
    ASSERT_EQ(input.touchCount(), 1) << "one finger, not a finger and a mouse";
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(640, 539));
    EXPECT_TRUE(input.getMouseButtonDown(0)) << "the finger drives the mouse as on a phone";

    input.handleSdlEvent(finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f));
    input.handleSdlEvent(finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
    input.poll();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);

    input.handleSdlEvent(finger(SDL_FINGERUP, 77, 0.6f, 0.25f));
    input.poll();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    // Finger 77 had id 0 and has been reported as ended, so the new finger gets 0 again. The list
    // keeps the order of beginning, so id 0 now sits behind id 1.
    input.handleSdlEvent(finger(SDL_FINGERDOWN, 12, 0.3f, 0.3f));
    input.poll();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(1).fingerId, 0) << "a lifted finger's id is free for the next one";
}

TEST(InputFromSdl, KeysWithoutAutoRepeatAndTheBackKeys) {
    InputSystem input;
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_LEFT));
    input.poll();
    EXPECT_TRUE(input.getKeyDown(Key::Left));
    // The last argument marks an auto-repeat: the key stays held, but no new press is reported.
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_LEFT, true));
    input.poll();
    EXPECT_FALSE(input.getKeyDown(Key::Left));
    EXPECT_TRUE(input.getKey(Key::Left));
    input.handleSdlEvent(key(SDL_KEYUP, SDLK_LEFT));
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_AC_BACK));
    input.poll();
    EXPECT_TRUE(input.getKeyUp(Key::Left));
    EXPECT_TRUE(input.backPressed());
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_q));
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_F5));
    input.poll();
    EXPECT_TRUE(input.backPressed());
    EXPECT_TRUE(input.getKey(Key::Q));
    EXPECT_TRUE(input.getKeyDown(Key::F5));
    EXPECT_FLOAT_EQ(input.acceleration().x, -InputSystem::kKeyTilt);
}

TEST(InputFromSdl, OtherEventsAreIgnoredAndSdlIsNeverInitialised) {
    InputSystem input;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 10;
    e.window.data2 = 10;
    input.handleSdlEvent(e);
    e.type = SDL_QUIT;
    input.handleSdlEvent(e);
    input.handleSdlEvent(key(SDL_KEYDOWN, SDLK_CAPSLOCK));
    input.poll();
    EXPECT_EQ(input.screenWidth(), 1280) << "the window, not the event, reports the size";
    // Zero asks SDL for the mask of all running subsystems, so 0 in return means that none was
    // started.
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

}  // namespace
}  // namespace kv
