// splitmix64 as a draw source.
#include "parking/board/draw_number.h"

namespace parking {

DrawNumber splitmixDraws(uint64_t seed) {
    // The state lives inside the callable, so copying the source forks it: both copies then give
    // the same numbers.
    return [state = seed]() mutable {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    };
}

}  // namespace parking
