// The browser's device motion in the game's terms; kept apart from the page's backend so that the
// desktop's tests hold it.
#include <cmath>

#include <glm/vec2.hpp>

#include "platform/input/device_motion.h"

namespace kv {
namespace {
constexpr double kStandardGravity = 9.80665;
}

glm::vec3 tiltFromDeviceMotion(glm::dvec3 a, int screenAngleDegrees) {
    // The pull is the reading turned around.
    const glm::dvec3 pull = -a / kStandardGravity;
    // The screen's axes in the device's, by quarter turns (the only ones a screen takes): turned
    // 90 to the left, the screen's right is the device's bottom and its up the device's right.
    const int quarter = ((screenAngleDegrees % 360 + 360) % 360 + 45) / 90 % 4;
    glm::dvec2 screen{};
    switch (quarter) {
        case 0:
            screen = {pull.x, pull.y};
            break;
        case 1:
            screen = {-pull.y, pull.x};
            break;
        case 2:
            screen = {-pull.x, -pull.y};
            break;
        default:
            screen = {pull.y, -pull.x};
            break;
    }
    return {static_cast<float>(screen.x), static_cast<float>(screen.y), static_cast<float>(pull.z)};
}

}  // namespace kv
