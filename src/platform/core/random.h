// The shared seeded random source: the same seed gives the same sequence on every machine.
#pragma once

#include <cstdint>

namespace kv {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint32_t next();
    // Whole number in [min, maxExclusive); returns min when the range is empty.
    int range(int min, int maxExclusive);
    // Number in [min, max].
    float range(float min, float max);
    // Number in [0, 1].
    float value();
    // Number in [min, max), with 53 bits of the sequence (two draws): latencies in seconds.
    double uniform(double min, double max);

  private:
    uint64_t seed_ = 1;
    uint32_t state_[4] = {};
};

}  // namespace kv
