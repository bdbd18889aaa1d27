// Translating SDL events into input events; uses only SDL's types, so it works without SDL_Init.
#include <SDL.h>

#include "platform/input/input_system.h"

namespace kv {
namespace {

// Turns one SDL event into at most one InputEvent and queues it through pushDeviceEvent(), leaving
// touch, mouse and key state alone until a later poll applies the queue. Keys and buttons are
// mapped by two helpers, whose unknown results make handleSdlEvent() drop the event. Positions are
// flipped to a bottom-left origin, and SDL's finger ids become small slot numbers held in
// sdlFingers_ from finger down to finger up.
Key keyFromSdl(SDL_Keycode sym) {
    // The offset relies on letters being consecutive in Key as they are in SDL: SDLK_c is SDLK_a +
    // 2 and becomes Key::A + 2. Digits and F1 to F12 work the same way.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_AC_BACK:
            return Key::Back;
        default:
            return Key::Unknown;
    }
}

// Right and middle trade places: SDL numbers them 3 and 2, here they are 1 and 2. Other buttons
// give -1, which the caller drops.
int mouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL gives the mouse in the window's points and the screen is counted in its drawable's pixels:
// one to one on the desktop, several to a point in a browser page at a device pixel ratio above 1.
float pixelsPerPoint(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return 1.0f;
    int points = 0, pixels = 0, unused = 0;
    SDL_GetWindowSize(window, &points, &unused);
    SDL_GL_GetDrawableSize(window, &pixels, &unused);
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

}  // namespace

// SDL counts rows from the top; ours count from the bottom like a phone's screen API.
glm::vec2 InputSystem::fromSdlWindow(float x, float y) const {
    // With a height of 600, row 0 becomes 599 and row 599 becomes 0.
    return {x, static_cast<float>(screenHeight_ - 1) - y};
}

int InputSystem::sdlFingerSlot(int64_t sdlFinger, bool assign) {
    // A finger that already has a slot keeps it, even on a second finger down.
    for (int i = 0; i < kSdlFingerSlots; ++i)
        if (sdlFingers_[static_cast<size_t>(i)] == sdlFinger) return i;
    // A finger that got no slot when it went down is ignored for its moves and its release too.
    if (!assign) return -1;
    for (int i = 0; i < kSdlFingerSlots; ++i)
        if (sdlFingers_[static_cast<size_t>(i)] < 0) {
            sdlFingers_[static_cast<size_t>(i)] = sdlFinger;
            return i;
        }
    return -1;  // more fingers than any game gesture reads: the extra ones are dropped
}

void InputSystem::handleSdlEvent(const SDL_Event& event) {
    InputEvent e;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL mirrors touches as mouse events; the finger events below already carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            e.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
            e.id = mouseButtonFromSdl(event.button.button);
            if (e.id < 0) return;
            {
                const float scale = pixelsPerPoint(event.button.windowID);
                e.position = fromSdlWindow(static_cast<float>(event.button.x) * scale,
                                           static_cast<float>(event.button.y) * scale);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            e.type = InputEventType::MouseMove;
            {
                const float scale = pixelsPerPoint(event.motion.windowID);
                e.position = fromSdlWindow(static_cast<float>(event.motion.x) * scale,
                                           static_cast<float>(event.motion.y) * scale);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) return;
            e.type = event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            e.key = keyFromSdl(event.key.keysym.sym);
            if (e.key == Key::Unknown) return;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = sdlFingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            if (event.type == SDL_FINGERUP) sdlFingers_[static_cast<size_t>(slot)] = -1;
            e.type = event.type == SDL_FINGERDOWN ? InputEventType::TouchBegin
                     : event.type == SDL_FINGERUP ? InputEventType::TouchEnd
                                                  : InputEventType::TouchMove;
            e.id = slot;
            // Finger coordinates are normalised to the window.
            e.position = fromSdlWindow(event.tfinger.x * static_cast<float>(screenWidth_),
                                       event.tfinger.y * static_cast<float>(screenHeight_));
            break;
        }
        default:
            return;
    }
    pushDeviceEvent(e);
}

}  // namespace kv
