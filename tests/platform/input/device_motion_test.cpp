// The browser's motion readings as the tilt scheme reads them: in g, the pull itself, along the
// screen's axes however the phone is turned.
#include <gtest/gtest.h>

#include "platform/input/device_motion.h"

namespace kv {
namespace {

constexpr double g = 9.80665;

struct Case {
    const char* what;
    glm::dvec3 reading;  // acceleration including gravity, m/s², the device's axes
    int angle;           // screen.orientation.angle
    glm::vec3 tilt;      // what the game reads
};

TEST(DeviceMotion, ReadingsBecomeTheScreensTiltInG) {
    const Case cases[] = {
        {"flat on a table, face up", {0, 0, g}, 0, {0, 0, -1}},
        {"flat, screen turned to the left", {0, 0, g}, 90, {0, 0, -1}},
        // Upright in portrait (the pull toward its bottom), its right edge lowered.
        {"portrait, right edge down", {-0.5 * g, 0.866 * g, 0}, 0, {0.5f, -0.866f, 0}},
        // Landscape turned to the left: the device's bottom edge is the screen's right.
        {"landscape left, screen's right down", {0, 0.5 * g, -0.866 * g}, 90, {0.5f, 0, 0.866f}},
        {"landscape left, screen's bottom edge lowered", {0.3 * g, 0, -0.95 * g}, 90, {0, -0.3f, 0.95f}},
        // Landscape turned to the right: the device's top edge is the screen's right.
        {"landscape right, screen's right down", {0, -0.5 * g, -0.866 * g}, 270, {0.5f, 0, 0.866f}},
        {"landscape right given as -90", {0, -0.5 * g, -0.866 * g}, -90, {0.5f, 0, 0.866f}},
        {"portrait upside down, screen's right down", {0.5 * g, 0, 0}, 180, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 tilt = tiltFromDeviceMotion(c.reading, c.angle);
        EXPECT_NEAR(tilt.x, c.tilt.x, 1e-3) << c.what;
        EXPECT_NEAR(tilt.y, c.tilt.y, 1e-3) << c.what;
        EXPECT_NEAR(tilt.z, c.tilt.z, 1e-3) << c.what;
    }
}

}  // namespace
}  // namespace kv
