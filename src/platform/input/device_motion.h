// The accelerometer of the device the game runs on, fed to the input service as tilt events in g
// along the screen's x axis (x > 0 tilted to the right), as the tilt scheme reads it. The desktop
// has none (its keys tilt instead); a browser page reads the device's motion events.
#pragma once

#include <glm/vec3.hpp>

namespace kv {

class InputSystem;

// Starts reading the device's motion into `input` where the platform can have a sensor; false where
// it has none (then only the keys or a script tilt). A page that has the events but never gets a
// reading (no sensor, or the player refused it) tells `input` the sensor is missing.
// `input` must outlive the reading.
bool startDeviceMotion(InputSystem& input);

// A browser's acceleration including gravity (m/s², the device's own axes, pointing away from the
// pull: lying flat reads +9.8 on z) as the game's accelerometer reading: in g, the pull itself
// (flat reads (0, 0, -1)), along the screen's axes for a screen turned `screenAngleDegrees` from
// the device's natural orientation (screen.orientation.angle: 90 in landscape turned to the left).
glm::vec3 tiltFromDeviceMotion(glm::dvec3 accelerationIncludingGravity, int screenAngleDegrees);

}  // namespace kv
