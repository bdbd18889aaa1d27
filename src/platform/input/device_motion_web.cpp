// The page's device motion: each reading of acceleration including gravity becomes a tilt event
// for the coming frame (only x, the axis the tilt scheme steers by). A page that has had no reading
// a while after it began listening, or after the player's first tap (when a browser asks the player
// first), has no sensor the game can use.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <glm/geometric.hpp>

#include "platform/input/device_motion.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"

namespace kv {
namespace {

// Long enough for a phone's first reading (they come every 16 to 100 ms once listened to).
constexpr double kFirstReadingWaitMs = 2500.0;
constexpr double kLeastReading = 1.0;  // m/s²

bool hadReading = false;

EM_JS(int, kv_screen_angle_degrees, (), {
    if (screen.orientation && typeof screen.orientation.angle == "number") return screen.orientation.angle;
    return typeof window.orientation == "number" ? window.orientation : 0;
});

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* motion, void* user) {
    // Emscripten 3.1.6 never fills supportedFields, and a browser without a sensor sends events
    // whose fields are null, which arrive as zeros. A reading that includes gravity is about 9.8
    // m/s² long (short of a phone in free fall), so a near-zero one is no reading.
    const glm::dvec3 reading{motion->accelerationIncludingGravityX, motion->accelerationIncludingGravityY,
                             motion->accelerationIncludingGravityZ};
    if (!(glm::length(reading) > kLeastReading)) return EM_FALSE;
    auto& input = *static_cast<InputSystem*>(user);
    if (!hadReading) {
        hadReading = true;
        input.setTiltSensorMissing(false);
    }
    const glm::vec3 tilt = tiltFromDeviceMotion(reading, kv_screen_angle_degrees());
    InputEvent event;
    event.type = InputEventType::Tilt;
    event.id = 1;  // x only: the scheme steers by it, and the rest of the reading stays as it was
    event.vector = {tilt.x, 0.0f, 0.0f};
    input.pushDeviceEvent(event);
    return EM_FALSE;
}

void noReadingYet(void* user) {
    if (hadReading) return;
    log::infof("input: no motion sensor reading in the page; tilt steers by the keys only");
    static_cast<InputSystem*>(user)->setTiltSensorMissing(true);
}

}  // namespace

bool startDeviceMotion(InputSystem& input) {
    if (emscripten_set_devicemotion_callback(&input, EM_FALSE, onMotion) != EMSCRIPTEN_RESULT_SUCCESS) {
        input.setTiltSensorMissing(true);
        return false;
    }
    emscripten_set_timeout(noReadingYet, kFirstReadingWaitMs, &input);
    return true;
}

}  // namespace kv
