// The goal keys' reads and writes, in one place so every reader agrees on what "none" is.
#include "goals/stored_count.h"

#include <limits>

#include "platform/prefs/prefs_store.h"

namespace goals {

// Reads turn a value out of range into a fallback, and both writers go through readCount first, so
// a damaged negative total counts as 0 before it is added to or compared.
int readCount(const kv::PrefsStore& store, std::string_view key) {
    const int value = store.getInt(key, 0);
    return value < 0 ? 0 : value;
}

bool readFlag(const kv::PrefsStore& store, std::string_view key) {
    return store.getInt(key, 0) == 1;
}

int readInRange(const kv::PrefsStore& store, std::string_view key, int low, int high, int none) {
    const int value = store.getInt(key, none);
    return value < low || value > high ? none : value;
}

void addToCount(kv::PrefsStore& store, std::string_view key, int amount) {
    if (amount <= 0) return;
    // Summed as long long: 2147483647 + 5 would overflow an int, but here it makes 2147483652 and
    // is stored as 2147483647.
    const long long sum = static_cast<long long>(readCount(store, key)) + amount;
    const long long top = std::numeric_limits<int>::max();
    store.setInt(key, static_cast<int>(sum > top ? top : sum));
}

bool raiseCount(kv::PrefsStore& store, std::string_view key, int value) {
    if (value <= readCount(store, key)) return false;
    store.setInt(key, value);
    return true;
}

}  // namespace goals
