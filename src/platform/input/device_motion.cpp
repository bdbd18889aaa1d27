// The desktop has no accelerometer: Q/E (and A/D under the tilt scheme) tilt instead.
#include "platform/input/device_motion.h"

namespace kv {

bool startDeviceMotion(InputSystem&) {
    return false;
}

}  // namespace kv
