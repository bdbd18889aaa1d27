// Where the level generators' randomness comes from: 32-bit whole numbers and nothing else, so a
// seed makes the same level on every machine and in the browser, whatever their floating point or
// standard library.
#pragma once

#include <cstdint>
#include <functional>

namespace parking {

using DrawNumber = std::function<uint32_t()>;

// Whole numbers below a bound from a draw source, by multiplying instead of dividing, so no
// floating point and no standard distribution comes between the seed and the lot.
class WholeDraws {
  public:
    explicit WholeDraws(const DrawNumber& draw) : draw_(draw) {}
    int below(int n) const {
        return static_cast<int>((static_cast<uint64_t>(draw_()) * static_cast<uint64_t>(n)) >> 32);
    }
    bool chance(int percent) const { return below(100) < percent; }

  private:
    const DrawNumber& draw_;
};

// A draw source for tools and tests that link no engine: splitmix64 from the seed.
DrawNumber splitmixDraws(uint64_t seed);

}  // namespace parking
