// The seeded random source: a fixed sequence per seed, and ranges that keep to their bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"

namespace kv {
namespace {

using ::testing::ElementsAre;

// Pins down the random source's exact output and the bounds of its ranges. draw() pulls raw values
// in order and advances the generator it is given, so comparing two draws compares sequences from
// the generators' current positions. A change to the seeding, the stepping or the mapping onto a
// range shows up against the fixed numbers below. The range tests use fixed seeds too, so each run
// sees the same draws.
std::vector<uint32_t> draw(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(Random, SequenceOfASeedIsFixedOnEveryMachine) {
    // xoshiro128** seeded through splitmix64, worked out independently of this code.
    Random one(1);
    EXPECT_THAT(draw(one, 6),
                ElementsAre(0x650941bau, 0x54d30301u, 0x25d2f321u, 0x3fabdca9u, 0x2ab8e0a6u, 0xf9890067u));
    Random other(42);
    EXPECT_THAT(draw(other, 3), ElementsAre(0x69e85a2au, 0xf843fad0u, 0x0105185fu));
    Random digits(7);
    std::vector<int> d;
    for (int i = 0; i < 10; ++i) d.push_back(digits.range(0, 10));
    EXPECT_THAT(d, ElementsAre(4, 3, 6, 8, 4, 2, 7, 0, 1, 3));
}

TEST(Random, ReseedStartsTheSequenceOver) {
    Random r(99);
    const auto first = draw(r, 5);
    r.reseed(99);
    EXPECT_EQ(draw(r, 5), first);
    EXPECT_EQ(r.seed(), 99u);
    r.reseed(100);
    EXPECT_NE(draw(r, 5), first);
    // An all-zero xoshiro state yields zeros forever, so seeding has to spread even seed 0 into a
    // nonzero state.
    Random zero(0);
    EXPECT_NE(draw(zero, 4), std::vector<uint32_t>(4, 0u)) << "seed 0 still gives a live sequence";
}

TEST(Random, EngineSourceUsesTheConfiguredSeed) {
    Engine a(EngineConfig{.headless = true, .seed = 1234});
    // Equality from the first value also requires that building the engine draws nothing from its
    // source.
    const auto fromA = draw(a.random(), 4);
    Random direct(1234);
    EXPECT_EQ(fromA, draw(direct, 4));
}

struct IntRangeCase {
    const char* name;
    int min, maxExclusive;
};

class IntRange : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(IntRange, CoversEveryValueFromMinBelowMax) {
    const auto [name, lo, hi] = GetParam();
    Random r(5);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int v = r.range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        seen.insert(v);
    }
    // Widened before subtracting: for Widest the span is 2147483647 - (-2147483648) = 4294967295,
    // which overflows int. Full coverage is asked just of narrow spans, such as -10 to -2 with 8
    // values, which 20000 draws can fill.
    const int64_t span = static_cast<int64_t>(hi) - lo;
    if (span <= 1000) {
        EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, IntRange,
                         ::testing::Values(IntRangeCase{"Lanes", 0, 3}, IntRangeCase{"Single", 4, 5},
                                           IntRangeCase{"Negative", -10, -2},
                                           IntRangeCase{"AcrossZero", -3, 3},
                                           IntRangeCase{"Widest", INT32_MIN, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Random, EmptyOrInvertedIntRangeGivesMin) {
    Random r(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FloatsKeepToTheirClosedRange) {
    Random r(11);
    // Each starts at the opposite end, so the first draw replaces both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float f = r.range(-2.5f, 2.5f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 2.5f);
    }
    // With an even spread, about 20 of 20000 draws fall within 0.001 of each end, so both ends
    // must be approached.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
}

}  // namespace
}  // namespace kv
