// The daily home-return counter: reset on a new day, count within a day, and the offer decided
// on the count as it stood before the return.
#include "progress/HomeReturnCounter.h"

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/clock.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"

namespace {

const kv::LocalDateTime kToday{2026, 3, 9, 23, 59, 58};

struct CounterCase {
    const char* name;
    std::optional<int> turn;              // stored "turn" before the return, absent when nullopt
    std::optional<std::string> turndate;  // stored "turndate" before the return
    bool offerExists;                     // a rewarded-offers component is in the scene
    bool expectVideo;
    int expectTurn;
    std::string expectDate;
};
void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeReturnCounterCases : public testing::TestWithParam<CounterCase> {};

TEST_P(HomeReturnCounterCases, UpdatesTurnAndDate) {
    const CounterCase& c = GetParam();
    auto store = kv::PrefsStore::inMemory();
    if (c.turn) store->setInt("turn", *c.turn);
    if (c.turndate) store->setString("turndate", *c.turndate);
    kv::FixedClock clock(kToday);
    int shown = 0;
    const std::function<void()> show = [&] {
        // The video comes before this return is counted.
        EXPECT_EQ(store->getInt("turn", 0), c.turn.value_or(0));
        ++shown;
    };

    HomeReturnCounter::countReturn(*store, clock, c.offerExists ? show : std::function<void()>());

    EXPECT_EQ(shown, c.expectVideo ? 1 : 0);
    EXPECT_EQ(store->getInt("turn", -1), c.expectTurn);
    EXPECT_EQ(store->getString("turndate", "?"), c.expectDate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeReturnCounterCases,
    testing::Values(
        CounterCase{"FirstReturnEver", std::nullopt, std::nullopt, true, false, 0, "2026-03-09"},
        CounterCase{"SecondReturnOfTheDay", 0, "2026-03-09", true, false, 1, "2026-03-09"},
        CounterCase{"TenIsNotAboveTen", 10, "2026-03-09", true, false, 11, "2026-03-09"},
        CounterCase{"ElevenShowsTheVideo", 11, "2026-03-09", true, true, 12, "2026-03-09"},
        CounterCase{"NoOfferInTheScene", 11, "2026-03-09", false, false, 12, "2026-03-09"},
        CounterCase{"NewDayAfterABusyOneShowsThenResets", 30, "2026-03-08", true, true, 0, "2026-03-09"},
        CounterCase{"NewDayAfterAQuietOne", 4, "2026-03-08", true, false, 0, "2026-03-09"},
        CounterCase{"CountWithoutADate", 12, std::nullopt, true, true, 0, "2026-03-09"},
        CounterCase{"SameDayOfAnotherYear", 3, "2025-03-09", true, false, 0, "2026-03-09"},
        CounterCase{"DateOfAnotherFormat", 3, "9/3/2026", true, false, 0, "2026-03-09"},
        CounterCase{"TopOfTheRangeIsHeld", INT_MAX, "2026-03-09", true, true, INT_MAX, "2026-03-09"}),
    [](const testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

// The thirteenth return of a day is the first to show the video: the first return reset the count to 0.
TEST(HomeReturnCounter, ADayOfReturns) {
    auto store = kv::PrefsStore::inMemory();
    store->setInt("turn", 2);
    store->setString("turndate", "2026-03-08");
    kv::FixedClock clock(kToday);
    std::vector<int> videoOnReturn;
    for (int n = 1; n <= 15; ++n)
        HomeReturnCounter::countReturn(*store, clock, [&] { videoOnReturn.push_back(n); });
    EXPECT_EQ(videoOnReturn, (std::vector<int>{13, 14, 15}));
    EXPECT_EQ(store->getInt("turn", -1), 14);

    // Past midnight the count starts again, after one more video for the day before.
    clock.set({2026, 3, 10, 0, 0, 1});
    HomeReturnCounter::countReturn(*store, clock, [&] { videoOnReturn.push_back(100); });
    EXPECT_EQ(videoOnReturn.back(), 100);
    EXPECT_EQ(store->getInt("turn", -1), 0);
    EXPECT_EQ(store->getString("turndate", ""), "2026-03-10");
}

// A "turn" or "turndate" of the other type reads as absent, so the counter starts over cleanly.
TEST(HomeReturnCounter, KeysOfTheWrongTypeReadAsAbsent) {
    auto store = kv::PrefsStore::inMemory();
    store->setString("turn", "20");
    store->setInt("turndate", 20260309);
    kv::FixedClock clock(kToday);
    int shown = 0;
    HomeReturnCounter::countReturn(*store, clock, [&] { ++shown; });
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(store->getInt("turn", -1), 0);
    EXPECT_EQ(store->getString("turndate", ""), "2026-03-09");
}

// The saved key names are the stored format: a changed literal loses every player's value.
TEST(Strings, KeyLiterals) {
    const Strings s;
    const std::vector<std::pair<const std::string*, const char*>> keys = {
        {&s.High_Score, "High Score"},
        {&s.User_Id, "userid"},
        {&s.name, "name"},
        {&s.sound, "Sound"},
        {&s.music, "Music"},
        {&s.control, "Control"},
        {&s.coin, "coin"},
        {&s.FirstAid, "firstaid"},
        {&s.Playerselected, "Player"},
        {&s.ShieldTime, "shieldtime"},
        {&s.Rockettime, "rockettime"},
        {&s.MagnetTime, "magnetTime"},
        {&s.turncount, "turn"},
        {&s.turndate, "turndate"},
        {&s.reducedMotion, "ReducedMotion"}};
    for (const auto& [field, literal] : keys) EXPECT_EQ(*field, literal);
    EXPECT_EQ(sizeof(Strings), keys.size() * sizeof(std::string)) << "fifteen fields, no more";
}

}  // namespace
