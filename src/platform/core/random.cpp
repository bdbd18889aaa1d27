// xoshiro128** seeded through splitmix64: small, fast and identical everywhere.
#include "platform/core/random.h"

namespace kv {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31: at 0 the right shift by 32 would be undefined.
uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    const uint64_t a = splitmix(x), b = splitmix(x);
    state_[0] = static_cast<uint32_t>(a);
    state_[1] = static_cast<uint32_t>(a >> 32);
    state_[2] = static_cast<uint32_t>(b);
    state_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state maps to itself, so next() would return 0 forever.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::next() {
    const uint32_t result = rotl(state_[1] * 5, 7) * 9;
    // Saved before the xors below overwrite state_[1].
    const uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result;
}

int Random::range(int min, int maxExclusive) {
    // Returns without a draw, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    // Widening first keeps a span such as INT_MIN to INT_MAX from overflowing. For range(10, 16)
    // the span is 6, and a draw of 0x80000000 gives 6 / 2 = 3, so 13.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

float Random::value() {
    // 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
}

double Random::uniform(double min, double max) {
    // The first draw supplies the upper bits, so swapping the two changes the result.
    const uint64_t high = next() >> 5, low = next() >> 6;                              // 27 + 26 bits
    const double unit = static_cast<double>((high << 26) | low) / 9007199254740992.0;  // 2^53
    return min + (max - min) * unit;
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace kv
