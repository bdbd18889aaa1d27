// The game's colours in one place, and the small deterministic randomness that varies them.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace content {

// 0xRRGGBB to a vertex colour.
inline glm::vec4 rgb(uint32_t hex, float alpha = 1.0f) {
    // Each channel is shifted down, masked to 8 bits and divided by 255: 0x4a4f5c gives 74, 79 and
    // 92, or about 0.29, 0.31 and 0.36. The mask drops bits above the lowest 24, so opacity comes
    // from alpha alone.
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}
// Brighter (f > 1) or darker (f < 1), alpha kept.
inline glm::vec4 shade(const glm::vec4& c, float f) {
    // Only the upper end is clamped: a channel of 0.9 at f = 1.2 stops at 1.0 instead of 1.08. f
    // is expected to be zero or more.
    return {glm::min(glm::vec3(c) * f, glm::vec3(1.0f)), c.a};
}
// Linear mix of all four channels, alpha included: t = 0.25 between 0.2 and 0.6 gives 0.3. t is
// not clamped, so values outside 0 to 1 extrapolate.
inline glm::vec4 blend(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}

// Seeded generator (splitmix64) so that every build of a model is the same, whatever the engine's
// shared random source has done.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Moves the state on by a fixed odd step and scrambles a copy of it, so the state itself is a
    // plain counter that wraps modulo 2^64. Adding or dropping a draw shifts every later result of
    // the same generator; below draws nothing when n <= 0.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        // Each shift folds high bits into the low ones and each multiply carries them up again.
        // Both are reversible, so different states give different results.
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    // With lo > hi it runs downwards from lo. One draw is used even if both ends are equal.
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Uniform integer in [0, n); 0 when n <= 0.
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint64_t>(n)) : 0; }
    // unit stays below 1, so p = 1 always succeeds and p = 0 never does. A draw is used in either
    // case.
    bool chance(float p) { return unit() < p; }
    // A colour a few percent lighter or darker, so repeated parts do not look stamped.
    glm::vec4 vary(const glm::vec4& c, float amount = 0.06f) {
        // One factor for all three channels keeps their proportions: the default gives 0.94 to
        // 1.06. Near-white colours hit the clamp in shade and so vary mostly towards dark.
        return shade(c, 1.0f + range(-amount, amount));
    }

  private:
    // A copied Rng repeats the same sequence from this point, so pass it by reference where the
    // draws should carry on.
    uint64_t state_;
};

namespace pal {
// Street
inline const glm::vec4 asphalt = rgb(0x4a4f5c);
// As in the rest of this namespace, inline gives one object shared by all files that include the
// header.
inline const glm::vec4 asphaltDusty = rgb(0x77706a);
inline const glm::vec4 laneWhite = rgb(0xf2f0e6);
inline const glm::vec4 laneYellow = rgb(0xf4c542);
inline const glm::vec4 kerbLight = rgb(0xd9d6cc);
inline const glm::vec4 kerbDark = rgb(0x3a3d45);
inline const glm::vec4 pavement = rgb(0xb9b2a5);
inline const glm::vec4 pavementDark = rgb(0xa39b8d);
// Houses
inline const glm::vec4 houseColors[] = {rgb(0xf28f79), rgb(0xf6c85f), rgb(0x7ecbc4), rgb(0xe8a0bf),
                                        rgb(0x9bc27c), rgb(0xf4a259), rgb(0xb5a6e0), rgb(0xf7e3af)};
inline const glm::vec4 roofTrim = rgb(0xfaf4e4);
inline const glm::vec4 windowGlass = rgb(0x3c6e8f);
inline const glm::vec4 windowFrame = rgb(0xfdf8ee);
inline const glm::vec4 doorWood = rgb(0x8a5a3b);
inline const glm::vec4 awningRed = rgb(0xd64545);
inline const glm::vec4 awningWhite = rgb(0xf5f1e8);
inline const glm::vec4 metalDark = rgb(0x454a52);
inline const glm::vec4 metalLight = rgb(0xb8bec6);
inline const glm::vec4 waterTank = rgb(0x2b2e33);
inline const glm::vec4 lampGlow = rgb(0xffe9a8);
// Desert
inline const glm::vec4 sand = rgb(0xe8c07d);
inline const glm::vec4 sandDark = rgb(0xd4a35f);
inline const glm::vec4 sandLight = rgb(0xf3d9a4);
inline const glm::vec4 rockRed = rgb(0xb9704a);
inline const glm::vec4 rockDark = rgb(0x8f5639);
inline const glm::vec4 cactus = rgb(0x5f9e4f);
inline const glm::vec4 cactusDark = rgb(0x467d3b);
inline const glm::vec4 adobe = rgb(0xd9a06b);
inline const glm::vec4 palmTrunk = rgb(0x9c7448);
inline const glm::vec4 palmLeaf = rgb(0x6aa84f);
// Jungle
inline const glm::vec4 grass = rgb(0x5fa04e);
inline const glm::vec4 grassDark = rgb(0x4a8a3d);
inline const glm::vec4 grassLight = rgb(0x86c15f);
inline const glm::vec4 soil = rgb(0x7a5a3c);
inline const glm::vec4 bark = rgb(0x6b4a32);
// The length comes from the initialiser, so take the count from the array when picking an entry.
// Inserting one in the middle shifts the indices behind it.
inline const glm::vec4 leafColors[] = {rgb(0x3f8f3f), rgb(0x52a447), rgb(0x2f7a45), rgb(0x6bb04a),
                                       rgb(0x3c9a5f)};
inline const glm::vec4 flowerColors[] = {rgb(0xff6f91), rgb(0xffc75f), rgb(0xf9f871), rgb(0xd65db1)};
inline const glm::vec4 mossRock = rgb(0x7d8a7a);
inline const glm::vec4 woodPlank = rgb(0xa5763f);
// Obstacles and traffic
inline const glm::vec4 hazardRed = rgb(0xe03b3b);
inline const glm::vec4 hazardWhite = rgb(0xf7f5f0);
inline const glm::vec4 hazardYellow = rgb(0xf6c634);
inline const glm::vec4 hazardBlack = rgb(0x2c2c30);
inline const glm::vec4 coneOrange = rgb(0xff7a2f);
inline const glm::vec4 tyre = rgb(0x26272b);
inline const glm::vec4 hubcap = rgb(0xc9ced6);
inline const glm::vec4 rickshawGreen = rgb(0x2e9e5b);
inline const glm::vec4 rickshawYellow = rgb(0xf7c331);
inline const glm::vec4 truckOrange = rgb(0xf08a24);
inline const glm::vec4 truckBlue = rgb(0x2f6db5);
inline const glm::vec4 truckRed = rgb(0xc8362f);
inline const glm::vec4 chrome = rgb(0xdfe4ea);
inline const glm::vec4 headlight = rgb(0xfff6c8);
inline const glm::vec4 taillight = rgb(0xe83a3a);
inline const glm::vec4 glassDark = rgb(0x2d4257);
inline const glm::vec4 seat = rgb(0x3b2f2a);
// Pickups
inline const glm::vec4 gold = rgb(0xffc93c);
inline const glm::vec4 goldDark = rgb(0xe09f1e);
inline const glm::vec4 goldLight = rgb(0xfff0a0);
inline const glm::vec4 ruby = rgb(0xe0284f);
inline const glm::vec4 rubyDark = rgb(0xa3163a);
inline const glm::vec4 rubyLight = rgb(0xff8aa5);
inline const glm::vec4 magnetRed = rgb(0xe23c3c);
inline const glm::vec4 steel = rgb(0xd0d5dc);
inline const glm::vec4 shieldBlue = rgb(0x3d8bfd);
inline const glm::vec4 shieldDeep = rgb(0x2459b8);
inline const glm::vec4 flame = rgb(0xffa62b);
inline const glm::vec4 flameCore = rgb(0xfff1a6);
// Parking
inline const glm::vec4 lotAsphalt = rgb(0x5b6170);
inline const glm::vec4 bayPaint = rgb(0xf5f3ea);
inline const glm::vec4 bayBlue = rgb(0x3f7fd9);
inline const glm::vec4 concrete = rgb(0xc9c4ba);
inline const glm::vec4 carColors[] = {rgb(0xe84a4a), rgb(0x3d85e0), rgb(0xf6c33b), rgb(0x4cbb6c),
                                      rgb(0xf4f2ee), rgb(0xff8c3a), rgb(0x9b6ad6), rgb(0x38c2c9)};
// Sky-facing extras
inline const glm::vec4 white = rgb(0xffffff);
// Not zero, because shade multiplies: pure black would stay black at any factor, while this one
// can still be lightened.
inline const glm::vec4 black = rgb(0x202124);
}  // namespace pal

}  // namespace content
