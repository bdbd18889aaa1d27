// Where the level generators' randomness comes from: 32-bit whole numbers and nothing else, so a
// seed makes the same level on every machine and in the browser, whatever their floating point or
// standard library.
#pragma once

#include <cstdint>
#include <functional>

namespace parking {

using DrawNumber = std::function<uint32_t()>;

// A draw source for tools and tests that link no engine: splitmix64 from the seed.
DrawNumber splitmixDraws(uint64_t seed);

}  // namespace parking
