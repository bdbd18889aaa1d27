// The shipped set as stored progress meets it: levels 1-64 keep the lots and pars that players'
// saved level numbers point at, and the levels after them rise in depth as they were made to.
// (That every level is sound and carries its true par and difficulty is the level tool's check.)
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "parking/board/level_set.h"

namespace {

std::vector<parking::Level> shippedLevels() {
    std::vector<parking::Level> levels;
    for (const auto& file :
         parking::levelFiles(std::filesystem::path(KESTROVA_SOURCE_DATA) / parking::kLevelFolder)) {
        parking::LevelRead read = parking::readLevelFile(file);
        EXPECT_TRUE(read) << read.error;
        if (read) levels.push_back(*read.level);
    }
    return levels;
}

// Cells, cars and par, nothing a recolouring or a fresh measure may change.
uint64_t lotDigest(const std::vector<parking::Level>& levels, size_t count) {
    uint64_t h = 1469598103934665603ull;
    const auto add = [&h](int v) {
        for (int b = 0; b < 4; ++b) h = (h ^ static_cast<uint8_t>(v >> (8 * b))) * 1099511628211ull;
    };
    for (size_t i = 0; i < count && i < levels.size(); ++i) {
        const parking::Level& l = levels[i];
        add(l.board.width), add(l.board.height), add(l.par);
        for (const parking::BoardCar& c : l.board.cars)
            add(c.x), add(c.y), add(c.axis == parking::Axis::Horizontal ? 0 : 1), add(c.length);
        for (const parking::Hurdle& hurdle : l.board.hurdles) add(hurdle.x), add(hurdle.y);
    }
    return h;
}

TEST(ShippedLevels, TheFirstSixtyFourKeepTheLotsAndParsStoredProgressPointsAt) {
    const std::vector<parking::Level> levels = shippedLevels();
    ASSERT_GE(levels.size(), 64u);
    EXPECT_EQ(lotDigest(levels, 64), 11794968454056121642ull)
        << "levels 1-64 changed: a player's saved level would open another lot";
}

TEST(ShippedLevels, TheSecondPackRisesToLevelsThatNeedSixRepositionsOrMore) {
    const std::vector<parking::Level> levels = shippedLevels();
    ASSERT_EQ(levels.size(), 128u);
    int before = 0;
    for (size_t i = 0; i < 64; ++i)
        before = std::max(before, levels[i].difficulty ? levels[i].difficulty->repositions : 0);
    int last = before;
    for (size_t i = 64; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        ASSERT_TRUE(levels[i].difficulty);
        const int repositions = levels[i].difficulty->repositions;
        EXPECT_GE(repositions, last) << "the curve never falls";
        EXPECT_GT(repositions, before) << "deeper than every level of the first pack";
        if (i >= levels.size() - 10) {
            EXPECT_GE(repositions, 6) << "the last ten need real thought";
        }
        last = repositions;
    }
}

}  // namespace
