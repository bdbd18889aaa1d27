// Seeds of dates, the daily choice and the daily run's records.
#include "goals/daily.h"

#include <algorithm>

#include "goals/goal_keys.h"
#include "goals/stored_count.h"
#include "platform/core/engine.h"
#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_store.h"
#include "progress/wallet.h"

namespace goals {

namespace {
// splitmix64's finaliser: neighbouring days get unrelated seeds.
uint64_t mix(uint64_t x) {
    // Relies on unsigned arithmetic wrapping at 64 bits. The shifts fold high bits into low ones,
    // which multiplication alone cannot do.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
}  // namespace

// Month and day get two decimal digits each, so different dates give different numbers: 2024, 3, 9
// becomes 20240000 + 300 + 9 = 20240309.
uint64_t dailySeed(int year, int month, int day) {
    return mix(static_cast<uint64_t>(year) * 10000u + static_cast<uint64_t>(month) * 100u +
               static_cast<uint64_t>(day));
}

uint64_t dailySeed(const kv::LocalDateTime& date) {
    return dailySeed(date.year, date.month, date.day);
}

std::string today(kv::Engine& engine) {
    return kv::Device::of(engine).now().dateString();
}

uint64_t todaysSeed(kv::Engine& engine) {
    return dailySeed(kv::Device::of(engine).now());
}

DailyChoice& DailyChoice::of(kv::Engine& engine) {
    return engine.services().getOrProvide<DailyChoice>();
}

// The score counts only while the date stored beside it matches, so a new day needs no reset.
int dailyBest(const kv::PrefsStore& store, const std::string& date) {
    if (store.getString(keys::kDailyBestDate, "") != date) return 0;
    return readCount(store, keys::kDailyBest);
}

DailyRunResult recordDailyRun(kv::PrefsStore& store, const std::string& date, int score) {
    DailyRunResult result;
    const int before = dailyBest(store, date);
    result.best = before;
    // The date test lets a day's first run be stored even with a score of 0, replacing the other
    // day's best; newBest stays false then.
    if (score > before || store.getString(keys::kDailyBestDate, "") != date) {
        result.newBest = score > before;
        result.best = std::max(before, score);
        store.setString(keys::kDailyBestDate, date);
        store.setInt(keys::kDailyBest, result.best);
    }
    // The bonus has its own date key, so it does not depend on the score or on whether a best was
    // set.
    if (store.getString(keys::kDailyBonusDate, "") != date) {
        store.setString(keys::kDailyBonusDate, date);
        result.bonus = progress::Wallet(store).credit(kDailyBonus);
    }
    return result;
}

int dailyPuzzleStars(const kv::PrefsStore& store, const std::string& date) {
    if (store.getString(keys::kDailyPuzzleDate, "") != date) return 0;
    return readInRange(store, keys::kDailyPuzzleStars, 0, 3, 0);
}

}  // namespace goals
