// The input service: touches, mouse, keys, accelerometer, back key and screen size, sampled once per frame.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/engine_system.h"
#include "platform/input/input_event.h"
#include "platform/input/input_script.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"
#include "platform/input/ui_hit_tester.h"

union SDL_Event;

namespace kv {

class Engine;

// Every source (SDL events, the script, a replayed file) becomes InputEvents that beginFrame applies,
// so what a frame reports does not depend on where the input came from. Screen coordinates are
// pixels with the origin at the bottom-left corner and +y up, for touches and the mouse alike.
//
// Desktop mapping (on by default): the left mouse button is the touch with fingerId 0 (Began, Moved,
// Stationary, Ended); arrow keys and W/A/S/D start a synthesised swipe from the screen centre; Q/E
// held tilt the accelerometer left/right (and A/D too while tilt keys are chosen, which takes them off
// swipes); Escape is the back key. On a phone a touch also drives mouse button 0 and the mouse position,
// so code reading either sees the same gesture.
class InputSystem final : public EngineSystem {
  public:
    static constexpr int kMouseFinger = 0;
    // Finger ids of swipes synthesised from keys, so they never collide with the mouse's touch.
    static constexpr int kKeySwipeFinger = 100;
    static constexpr int kMouseButtons = 3;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system registered in the engine's services; if none is, the engine's own idle one (no
    // touches, no keys, nothing scripted), never one shared with another engine.
    static InputSystem& of(Engine& engine);
    // Adds a new input system to the engine (as a system and as a service) and returns it.
    static InputSystem& install(Engine& engine);

    // Applies the events due this frame; EngineSystem hook, also callable directly in tests.
    void beginFrame(Engine&) override;
    void shutdown(Engine&) override;
    // The same as beginFrame without an engine.
    void poll();
    // The frame the next poll will apply (the number of polls so far).
    uint64_t nextFrame() const { return frame_; }

    // Touches of this frame, in the order they began.
    int touchCount() const { return grabbed_ ? 0 : rawTouchCount(); }
    // The i-th touch; i outside [0, touchCount()) gives a default Touch.
    const Touch& getTouch(int index) const;

    // Mouse buttons: 0 left, 1 right, 2 middle; others are never down.
    bool getMouseButtonDown(int button) const;  // went down this frame
    bool getMouseButton(int button) const;      // held now
    bool getMouseButtonUp(int button) const;    // went up this frame
    glm::vec2 mousePosition() const { return mousePosition_; }

    // Keys, for desktop tools and the desktop mapping.
    bool getKeyDown(Key key) const;
    bool getKey(Key key) const;
    bool getKeyUp(Key key) const;

    // The accelerometer in g; lying flat reads (0, 0, -1); x > 0 when tilted to the right.
    glm::vec3 acceleration() const { return grabbed_ ? baseAcceleration_ : acceleration_; }
    // The back key (or Escape) went down this frame.
    bool backPressed() const { return !grabbed_ && backPressed_; }

    // While grabbed (a full-screen advert is up) the game sees no touches, mouse buttons, keys,
    // tilt or back key; the grabber reads the touches and the back key through the raw readers.
    void setGrabbed(bool grabbed) { grabbed_ = grabbed; }
    bool grabbed() const { return grabbed_; }
    int rawTouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& rawTouch(int index) const;
    bool rawBackPressed() const { return backPressed_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Takes effect at once; the window calls it on resize. A recording keeps each change.
    // 1280x720 until told otherwise, the size of the headless screen.
    void setScreenSize(int width, int height);
    // Told of every screen size that scripted or replayed input sets (headless runs pass it on to the
    // renderer's screen, so a replay sees the screen it was recorded on).
    void setScreenSizeListener(std::function<void(int, int)> listener) {
        screenListener_ = std::move(listener);
    }

    // The pointer: the first touch while there is one, otherwise the mouse.
    glm::vec2 pointerPosition() const;
    // The widget layer answers: the tester set here, else the UiHitTester in the engine's services
    // (looked up each beginFrame), else nothing is ever over the interface.
    bool isPointerOverUi() const { return isPointerOverUi(pointerPosition()); }
    bool isPointerOverUi(glm::vec2 screen) const { return uiHitTester().isPointerOverUi(screen); }
    // Clears `hits` and fills it front-most first.
    void raycastUi(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const;
    // Borrowed; nullptr goes back to the services' tester. The tester must outlive its registration.
    void setUiHitTester(const UiHitTester* tester) { explicitTester_ = tester; }
    const UiHitTester& uiHitTester() const;

    // Desktop mapping switches.
    void setDesktopMapping(bool on) { desktopMapping_ = on; }
    bool desktopMapping() const { return desktopMapping_; }
    // Whether A/D tilt (true) or swipe (false); the tilt control scheme turns it on.
    void setTiltKeys(bool on) { tiltKeys_ = on; }
    bool tiltKeys() const { return tiltKeys_; }
    // Where the platform can have a tilt sensor but found none (a page with no motion readings, or
    // whose player refused them): the settings say so. Never set on the desktop, where keys tilt.
    void setTiltSensorMissing(bool missing) { tiltSensorMissing_ = missing; }
    bool tiltSensorMissing() const { return tiltSensorMissing_; }
    // Accelerometer x while a tilt key is held, in g.
    static constexpr float kKeyTilt = 0.5f;
    // Length of synthesised swipes: a quarter of the shorter screen side.
    float swipeLength() const;

    // Scripted input; see InputScript.
    InputScript& script() { return script_; }
    const InputScript& script() const { return script_; }

    // Translates one SDL event (mouse, keys, fingers) into input events for the coming frame; other
    // events, window resizes included (the window reports sizes), are ignored. Needs no SDL_Init.
    void handleSdlEvent(const SDL_Event& event);
    // Queues an event from a real device for the coming frame (its frame stamp is replaced).
    void pushDeviceEvent(InputEvent event);

    // Recording keeps every device event (not scripted or synthesised ones, which a replay recreates)
    // with the frame it was applied in, plus the screen size at the start.
    void startRecording(std::filesystem::path file);
    bool recording() const { return recording_; }
    const std::vector<InputEvent>& recorded() const { return recorded_; }
    // Writes the recording to its file; false with a one-line reason when it cannot be written.
    // Also done by shutdown (errors then go to the log and stderr).
    bool saveRecording(std::string& error);

  private:
    struct ActiveTouch {
        Touch touch;
        bool fromMouse = false;
        bool endPending = false;  // ended in the frame it began: shown as Ended one frame later
        bool cancelPending = false;
        glm::vec2 endPosition{0.0f};
    };

    void beginNewFrame();
    void apply(const InputEvent& event, bool fromDevice);
    void applyKeyMapping(Key key);
    void tapWidget(const InputEvent& event);
    void touchBegan(const InputEvent& event, bool fromMouse);
    void touchMoved(int fingerId, glm::vec2 position);
    void touchFinished(int fingerId, glm::vec2 position, bool canceled);
    void endTouch(ActiveTouch& touch, glm::vec2 position, TouchPhase phase);
    ActiveTouch* findTouch(int fingerId);
    bool mouseTouch();  // the left button's touch is down
    void updateTiltFromKeys();
    void applyScreenSize(int width, int height);
    glm::vec2 fromSdlWindow(float x, float y) const;
    int sdlFingerSlot(int64_t sdlFinger, bool assign);

    uint64_t frame_ = 0;
    std::vector<ActiveTouch> active_;
    std::vector<Touch> touches_;
    std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    glm::vec2 mousePosition_{0.0f};
    std::array<bool, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
    glm::vec3 baseAcceleration_{0.0f, 0.0f, -1.0f};
    glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
    bool backPressed_ = false;
    bool grabbed_ = false;
    bool tiltSensorMissing_ = false;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    std::function<void(int, int)> screenListener_;
    bool desktopMapping_ = true;
    bool tiltKeys_ = false;
    int simulatedMouseFinger_ = -1;  // the touch that drives mouse button 0, or -1
    static constexpr int kSdlFingerSlots = 10;
    std::array<int64_t, kSdlFingerSlots> sdlFingers_;  // SDL finger id per fingerId; -1 when free

    const UiHitTester* explicitTester_ = nullptr;
    const UiHitTester* servicesTester_ = nullptr;
    InputScript script_;
    InputScript derived_;                  // swipes synthesised from keys
    std::vector<InputEvent> deviceQueue_;  // device events waiting for the coming frame
    std::vector<InputEvent> applying_;
    std::vector<InputEvent> carry_;  // held back to the next frame (a finger re-touching at once)

    bool recording_ = false;
    bool recordingSaved_ = false;
    std::filesystem::path recordFile_;
    std::vector<InputEvent> recorded_;
    glm::ivec2 recordScreen_{0};
};

}  // namespace kv
