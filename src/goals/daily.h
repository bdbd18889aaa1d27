// The day's challenges: the daily run (a street of the day) and the daily puzzle (a parking level
// of the day), both made from a seed of the local date, so every player gets the same on a date.
#pragma once

#include <cstdint>
#include <string>

namespace kv {
class Engine;
class PrefsStore;
struct LocalDateTime;
}  // namespace kv

namespace goals {

// The same for a date on every machine; differs from day to day.
uint64_t dailySeed(int year, int month, int day);
uint64_t dailySeed(const kv::LocalDateTime& date);
// Today's date as "yyyy-MM-dd" and its seed, from the device's clock.
std::string today(kv::Engine& engine);
uint64_t todaysSeed(kv::Engine& engine);

// What the hub asked for: kept for the session (not stored), so Replay plays the same street
// again and the hub's ordinary buttons clear it.
struct DailyChoice {
    bool run = false;
    bool puzzle = false;
    static DailyChoice& of(kv::Engine& engine);
};

inline constexpr int kDailyBonus = 250;

struct DailyRunResult {
    int best = 0;  // the day's best after this run
    bool newBest = false;
    int bonus = 0;  // coins paid: the first daily run of a day
};
// Records a daily run's score on `date`: its own best (a best of another day does not count) and
// the first-run-of-the-day bonus, paid once per date.
DailyRunResult recordDailyRun(kv::PrefsStore& store, const std::string& date, int score);
// The best of `date` (0 before its first daily run).
int dailyBest(const kv::PrefsStore& store, const std::string& date);

// The daily puzzle's best stars on `date` (0 before it is won).
int dailyPuzzleStars(const kv::PrefsStore& store, const std::string& date);

}  // namespace goals
