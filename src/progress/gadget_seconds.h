// How long each power-up lasts at each upgrade level, and the stored duration as the run reads it:
// the shop writes the durations, the power-ups read them, so both live below every mode.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {
class Engine;
}

namespace progress {

enum class Gadget { Magnet, Jetpack, Shield };

// Seconds at upgrade levels 0 to 6; entry 0 is the power-up manager's own 10 s.
const std::vector<int32_t>& gadgetSeconds(Gadget gadget);
// The stored upgrade level (0 when absent), read into 0..6.
int storedGadgetLevel(kv::Engine& engine, Gadget gadget);
// The next power-up's seconds: the stored duration (`fallback` when none is stored). A duration no
// upgrade gives (0 or less, or longer than the last level's, as a damaged store may hold) reads as
// the duration of the stored level instead, noted once per value in the log.
int storedGadgetSeconds(kv::Engine& engine, Gadget gadget, int fallback);

}  // namespace progress
