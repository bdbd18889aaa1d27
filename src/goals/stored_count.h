// Defensive reads of the goal keys: a hand-edited or damaged store must never turn into coins, so a
// value outside what the game ever writes reads as none.
#pragma once

#include <string_view>

namespace kv {
class PrefsStore;
}

namespace goals {

// A count that only grows (distance, coins, wins): a negative value reads as 0.
int readCount(const kv::PrefsStore& store, std::string_view key);
// A flag the game writes as 1: anything else reads as not set.
bool readFlag(const kv::PrefsStore& store, std::string_view key);
// A whole number the game keeps in [low, high]: anything outside reads as `none`.
int readInRange(const kv::PrefsStore& store, std::string_view key, int low, int high, int none);
// Adds `amount` (> 0) to a count, stopping at the largest int instead of wrapping.
void addToCount(kv::PrefsStore& store, std::string_view key, int amount);
// Raises a count to `value` when it is higher; true when it did.
bool raiseCount(kv::PrefsStore& store, std::string_view key, int value);

}  // namespace goals
