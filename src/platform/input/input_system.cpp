// Applying the events of each frame to the touch, mouse, key and accelerometer state.
#include "platform/input/input_system.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/input/input_timeline_file.h"
#include "platform/log/log.h"

namespace kv {
namespace {

// uiHitTester() hands these out by reference, so the fallback needs to live as long as the
// program, as does the default touch below.
const NullUiHitTester kNullUiHitTester;
const Touch kNoTouch{};

// A finished touch stays in active_ until the next beginNewFrame, so findTouch can still return
// one and callers have to test for it.
bool finished(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

InputSystem::InputSystem() : script_(*this), derived_(*this) {
    active_.reserve(16);
    touches_.reserve(16);
    deviceQueue_.reserve(64);
    applying_.reserve(64);
    carry_.reserve(16);
    // -1 marks a free slot: sdlFingerSlot claims the first negative entry, and the array has no
    // initialiser of its own.
    sdlFingers_.fill(-1);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::of(Engine& engine) {
    return engine.services().getOrStandIn<InputSystem>([] { return std::make_unique<InputSystem>(); });
}

InputSystem& InputSystem::install(Engine& engine) {
    auto& input = engine.addSystem(std::make_unique<InputSystem>());
    engine.services().provideBorrowed<InputSystem>(&input);
    return input;
}

// The tester is fetched before polling because a TapWidget event applied in poll() looks up its
// button through it. A direct poll() keeps the tester found last.
void InputSystem::beginFrame(Engine& engine) {
    servicesTester_ = engine.services().get<UiHitTester>();
    poll();
}

void InputSystem::shutdown(Engine&) {
    if (!recording_ || recordingSaved_) return;
    std::string error;
    if (!saveRecording(error)) {
        log::errorf("input: {}", error);
        std::fprintf(stderr, "kestrova: %s\n", error.c_str());
    }
}

// Order matters: last frame's edges are cleared, then events apply as carried, device, scripted
// and key-made swipes, and only then are tilt and the touch list worked out from the result.
void InputSystem::poll() {
    beginNewFrame();
    // Events held back from the last frame come first: they happened before anything new.
    applying_.swap(carry_);
    carry_.clear();
    // apply() may push onto carry_ again (a re-touch, or the end of a widget tap), so the loop
    // walks the swapped-out vector and anything added now waits for the next poll.
    for (const InputEvent& e : applying_) apply(e, false);
    applying_.clear();
    applying_.swap(deviceQueue_);
    for (const InputEvent& e : applying_) apply(e, true);
    applying_.clear();
    // A scripted key press puts its swipe into derived_, not script_, so it does not grow the
    // vector being walked here.
    script_.takeDue(frame_, [this](const InputEvent& e) { apply(e, false); });
    // Swipes that keys started in this very frame are already due, so they begin now.
    derived_.takeDue(frame_, [this](const InputEvent& e) { apply(e, false); });

    updateTiltFromKeys();
    // Readers use this copy, which changes nowhere else; code called back during the poll, such as
    // the screen listener, still sees the previous frame's touches.
    touches_.clear();
    for (const ActiveTouch& a : active_) touches_.push_back(a.touch);
    // Advanced last, so during a poll frame_ is the frame being applied, and between polls it is
    // the coming one that new events are stamped with.
    ++frame_;
}

// Finished touches are erased before pending ends are carried out, otherwise those would vanish
// without ever showing Ended. The mouse edges are cleared first too, because endTouch may set
// mouseUp_[0] again. Began and ended in frame 5: shown as Began in 5, Ended in 6, gone in 7.
void InputSystem::beginNewFrame() {
    std::erase_if(active_, [](const ActiveTouch& a) { return finished(a.touch.phase); });
    for (ActiveTouch& a : active_) {
        a.touch.deltaPosition = glm::vec2(0.0f);
        a.touch.phase = TouchPhase::Stationary;
    }
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keyDown_.fill(false);
    keyUp_.fill(false);
    backPressed_ = false;
    // A touch that ended in the frame it began shows its Began first and its end now.
    for (ActiveTouch& a : active_)
        if (a.endPending) {
            a.endPending = false;
            endTouch(a, a.endPosition, a.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended);
        }
}

// The id alone is not enough: the first SDL finger also gets id 0, and mouse motion must not drag
// a real finger's touch.
bool InputSystem::mouseTouch() {
    const ActiveTouch* a = findTouch(kMouseFinger);
    return a && a->fromMouse;
}

// The pointer goes into active_, so it is invalid once a touch is added or erased.
InputSystem::ActiveTouch* InputSystem::findTouch(int fingerId) {
    for (ActiveTouch& a : active_)
        if (a.touch.fingerId == fingerId) return &a;
    return nullptr;
}

void InputSystem::apply(const InputEvent& event, bool fromDevice) {
    // Recorded before any filtering below, so a replay passes through the same checks. Events that
    // apply() derives from this one come in with fromDevice false and are not recorded twice.
    if (fromDevice && recording_) {
        InputEvent stamped = event;
        stamped.frame = frame_;
        recorded_.push_back(stamped);
    }
    switch (event.type) {
        case InputEventType::TouchBegin:
            touchBegan(event, false);
            break;
        case InputEventType::TouchMove:
            touchMoved(event.id, event.position);
            break;
        case InputEventType::TouchEnd:
        case InputEventType::TouchCancel:
            touchFinished(event.id, event.position, event.type == InputEventType::TouchCancel);
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            mousePosition_ = event.position;
            if (event.id < 0 || event.id >= kMouseButtons) break;
            const bool down = event.type == InputEventType::MouseDown;
            const auto b = static_cast<size_t>(event.id);
            // Only a change of state is an edge. A left press while a finger already drives button
            // 0 is no change either, so it starts no second touch.
            if (down == mouseHeld_[b]) break;
            mouseHeld_[b] = down;
            (down ? mouseDown_ : mouseUp_)[b] = true;
            if (b != 0) break;
            if (down && desktopMapping_) {
                InputEvent touch = event;
                touch.id = kMouseFinger;
                touchBegan(touch, true);
            } else if (!down && mouseTouch()) {
                // Ends even if the mapping was switched off meanwhile: no touch is left hanging.
                touchFinished(kMouseFinger, event.position, false);
            }
            break;
        }
        case InputEventType::MouseMove:
            mousePosition_ = event.position;
            if (mouseTouch()) touchMoved(kMouseFinger, event.position);
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            const auto k = static_cast<size_t>(event.key);
            if (event.key == Key::Unknown || k >= keyHeld_.size()) break;
            const bool down = event.type == InputEventType::KeyDown;
            if (down == keyHeld_[k]) break;  // auto-repeat and stray releases are not edges
            keyHeld_[k] = down;
            (down ? keyDown_ : keyUp_)[k] = true;
            // Runs on the down edge only, so a key kept held starts one swipe, not one per frame.
            if (down) applyKeyMapping(event.key);
            break;
        }
        case InputEventType::Tilt:
            // Id 1 replaces x alone; any other id replaces the whole vector. The base value is
            // written because acceleration_ is recomputed from it at the end of each poll.
            if (event.id == 1)
                baseAcceleration_.x = event.vector.x;
            else
                baseAcceleration_ = event.vector;
            break;
        case InputEventType::Back:
            backPressed_ = true;
            break;
        case InputEventType::ScreenSize:
            applyScreenSize(static_cast<int>(event.position.x), static_cast<int>(event.position.y));
            // The listener gets the size now in force: an event of 0x0 is refused by
            // applyScreenSize, so the listener is told the old size again.
            if (screenListener_) screenListener_(screenWidth_, screenHeight_);
            break;
        case InputEventType::TapWidget:
            tapWidget(event);
            break;
    }
}

void InputSystem::tapWidget(const InputEvent& event) {
    const std::string_view name = script_.widgetName(event.widget);
    const std::optional<glm::vec2> at = uiHitTester().locateButton(name);
    if (!at) {
        // A scripted tap that misses would play the rest of the timeline on the wrong screen unseen.
        log::errorf("input: frame {}: no button named \"{}\" is shown; the tap is dropped", event.frame,
                    name);
        return;
    }
    InputEvent begin = event;
    begin.type = InputEventType::TouchBegin;
    begin.position = *at;
    apply(begin, false);
    InputEvent end = begin;
    end.type = InputEventType::TouchEnd;
    // The end waits for the next poll, so the touch shows Began now and Ended then. If the
    // finger's earlier touch was still finishing, the begin was carried too, and it sits ahead of
    // this end.
    carry_.push_back(end);
}

void InputSystem::applyKeyMapping(Key key) {
    // The Back key works with the desktop mapping off; Escape below needs it on.
    if (key == Key::Back) {
        backPressed_ = true;
        return;
    }
    if (!desktopMapping_) return;
    switch (key) {
        case Key::Escape:
            backPressed_ = true;
            break;
        case Key::Up:
        case Key::W:
            // All key swipes share one finger id and one timeline, whose cursor moves past each
            // gesture, so a second key pressed mid-swipe waits its turn.
            derived_.swipe(SwipeDirection::Up, kKeySwipeFinger);
            break;
        case Key::Down:
        case Key::S:
            derived_.swipe(SwipeDirection::Down, kKeySwipeFinger);
            break;
        case Key::Left:
            derived_.swipe(SwipeDirection::Left, kKeySwipeFinger);
            break;
        case Key::Right:
            derived_.swipe(SwipeDirection::Right, kKeySwipeFinger);
            break;
        case Key::A:
            if (!tiltKeys_) derived_.swipe(SwipeDirection::Left, kKeySwipeFinger);
            break;
        case Key::D:
            if (!tiltKeys_) derived_.swipe(SwipeDirection::Right, kKeySwipeFinger);
            break;
        default:
            break;
    }
}

void InputSystem::touchBegan(const InputEvent& event, bool fromMouse) {
    // Keeps at most one entry per finger id in active_. A begin for a finger that is still down
    // counts as a move.
    if (ActiveTouch* a = findTouch(event.id)) {
        // The finger's previous touch is still on show this frame: the new one starts in the next.
        if (finished(a->touch.phase) || a->endPending)
            carry_.push_back(event);
        else
            touchMoved(event.id, event.position);
        return;
    }
    ActiveTouch a;
    a.touch.fingerId = event.id;
    a.touch.phase = TouchPhase::Began;
    a.touch.position = event.position;
    a.touch.startPosition = event.position;
    a.fromMouse = fromMouse;
    active_.push_back(a);
    // As on a phone, a finger that is not the mouse drives mouse button 0 while no button does.
    if (!fromMouse && simulatedMouseFinger_ < 0 && !mouseHeld_[0]) {
        // Decided only when a touch begins: once the driving finger lifts, others still down do
        // not take the button over.
        simulatedMouseFinger_ = event.id;
        mouseHeld_[0] = true;
        mouseDown_[0] = true;
        mousePosition_ = event.position;
    }
}

void InputSystem::touchMoved(int fingerId, glm::vec2 position) {
    ActiveTouch* a = findTouch(fingerId);
    if (!a || a->endPending || finished(a->touch.phase)) return;
    // A move in the first frame keeps Began and leaves the delta alone; only the position changes.
    // Later moves add up: x going 100, 104, 110 within one frame gives a delta of 10.
    if (a->touch.phase != TouchPhase::Began) {
        a->touch.deltaPosition += position - a->touch.position;
        if (position != a->touch.position) a->touch.phase = TouchPhase::Moved;
    }
    a->touch.position = position;
    if (fingerId == simulatedMouseFinger_) mousePosition_ = position;
}

void InputSystem::touchFinished(int fingerId, glm::vec2 position, bool canceled) {
    ActiveTouch* a = findTouch(fingerId);
    if (!a || a->endPending || finished(a->touch.phase)) return;
    // A cancel carries no position of its own, so the touch stays where it was last seen.
    const glm::vec2 at = canceled ? a->touch.position : position;
    // Begin at x 50 and end at x 60 in frame 7: frame 7 reports Began at 50, frame 8 Ended at 60
    // with a delta of 10.
    if (a->touch.phase == TouchPhase::Began) {
        a->endPending = true;
        a->cancelPending = canceled;
        a->endPosition = at;
        return;
    }
    endTouch(*a, at, canceled ? TouchPhase::Canceled : TouchPhase::Ended);
}

void InputSystem::endTouch(ActiveTouch& a, glm::vec2 position, TouchPhase phase) {
    a.touch.deltaPosition += position - a.touch.position;
    a.touch.position = position;
    a.touch.phase = phase;
    // Button 0 goes up in the same frame the touch shows its end. The mouse's own touch is left
    // out because apply() has already released its button.
    if (a.touch.fingerId == simulatedMouseFinger_ && !a.fromMouse) {
        simulatedMouseFinger_ = -1;
        mouseHeld_[0] = false;
        mouseUp_[0] = true;
        mousePosition_ = position;
    }
}

void InputSystem::updateTiltFromKeys() {
    // Starting from the base each time lets the sensor reading return when the key is released.
    // With base x 0.1, holding E gives 0.5, and holding Q and E together gives 0.1.
    acceleration_ = baseAcceleration_;
    if (!desktopMapping_) return;
    const auto held = [this](Key k) { return keyHeld_[static_cast<size_t>(k)]; };
    const bool left = held(Key::Q) || (tiltKeys_ && held(Key::A));
    const bool right = held(Key::E) || (tiltKeys_ && held(Key::D));
    if (left != right) acceleration_.x = right ? kKeyTilt : -kKeyTilt;
}

const Touch& InputSystem::getTouch(int index) const {
    // touchCount() is 0 while grabbed, so every index then gives the default touch; rawTouch skips
    // that check.
    if (index < 0 || index >= touchCount()) return kNoTouch;
    return touches_[static_cast<size_t>(index)];
}

const Touch& InputSystem::rawTouch(int index) const {
    if (index < 0 || index >= rawTouchCount()) return kNoTouch;
    return touches_[static_cast<size_t>(index)];
}

bool InputSystem::getMouseButtonDown(int button) const {
    // The grab hides state only on reading. Tracking goes on, so a button still held when the grab
    // ends reads as held without a new down edge.
    return !grabbed_ && button >= 0 && button < kMouseButtons && mouseDown_[static_cast<size_t>(button)];
}
bool InputSystem::getMouseButton(int button) const {
    return !grabbed_ && button >= 0 && button < kMouseButtons && mouseHeld_[static_cast<size_t>(button)];
}
bool InputSystem::getMouseButtonUp(int button) const {
    return !grabbed_ && button >= 0 && button < kMouseButtons && mouseUp_[static_cast<size_t>(button)];
}

bool InputSystem::getKeyDown(Key key) const {
    const auto k = static_cast<size_t>(key);
    return !grabbed_ && k < keyDown_.size() && keyDown_[k];
}
bool InputSystem::getKey(Key key) const {
    const auto k = static_cast<size_t>(key);
    return !grabbed_ && k < keyHeld_.size() && keyHeld_[k];
}
bool InputSystem::getKeyUp(Key key) const {
    const auto k = static_cast<size_t>(key);
    return !grabbed_ && k < keyUp_.size() && keyUp_[k];
}

void InputSystem::setScreenSize(int width, int height) {
    // A listener that passes a replayed size back to this method stops here, as the size is
    // already set, so nothing is recorded for it.
    if (width <= 0 || height <= 0 || (width == screenWidth_ && height == screenHeight_)) return;
    applyScreenSize(width, height);
    if (recording_) {
        // Pixel positions only replay right on the screen they were made on.
        InputEvent e;
        // This change does not go through apply(), so it is added to the recording by hand,
        // stamped with the coming frame when called between polls.
        e.frame = frame_;
        e.type = InputEventType::ScreenSize;
        e.position = {static_cast<float>(width), static_cast<float>(height)};
        recorded_.push_back(e);
    }
}

void InputSystem::applyScreenSize(int width, int height) {
    // Checked again because ScreenSize events arrive here without going through setScreenSize.
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

float InputSystem::swipeLength() const {
    // At 1280x720 this is 0.25 * 720 = 180 pixels, and the same at 720x1280.
    return 0.25f * static_cast<float>(std::min(screenWidth_, screenHeight_));
}

glm::vec2 InputSystem::pointerPosition() const {
    // A touch that ended this frame is still in the list, so the pointer stays on its last point
    // for that frame. Grabbing does not change this.
    return touches_.empty() ? mousePosition_ : touches_.front().position;
}

void InputSystem::raycastUi(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const {
    hits.clear();
    uiHitTester().raycast(screen, hits);
}

const UiHitTester& InputSystem::uiHitTester() const {
    // Some tester is always returned, so callers need no null check.
    if (explicitTester_) return *explicitTester_;
    if (servicesTester_) return *servicesTester_;
    return kNullUiHitTester;
}

void InputSystem::pushDeviceEvent(InputEvent event) {
    event.frame = frame_;
    deviceQueue_.push_back(event);
}

void InputSystem::startRecording(std::filesystem::path file) {
    recording_ = true;
    recordingSaved_ = false;
    recordFile_ = std::move(file);
    // Starting again discards whatever was recorded so far, saved or not.
    recorded_.clear();
    recorded_.reserve(4096);
    recordScreen_ = {screenWidth_, screenHeight_};
}

bool InputSystem::saveRecording(std::string& error) {
    InputTimeline timeline;
    timeline.screen = recordScreen_;
    // Copied, not moved: recording goes on after a save, and a later save writes everything from
    // the start.
    timeline.events = recorded_;
    if (!saveInputTimeline(recordFile_, timeline, error)) return false;
    // Set only on success, so after a failed save shutdown tries once more.
    recordingSaved_ = true;
    return true;
}

}  // namespace kv
