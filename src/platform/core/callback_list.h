// The components that take one per-frame callback (Update, LateUpdate, ...), in the order they
// were first enabled, with a bit per entry saying which are live now.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

class Component;

// Most listed components sit disabled in pools (coins waiting to be laid), so a frame reads the
// bits instead of every component's flags: a pass costs the live ones, not the listed ones.
class CallbackList {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Appends `c` (not live yet); returns its place, which stays until `compact`.
    uint32_t add(Component* c) {
        const auto at = static_cast<uint32_t>(entries_.size());
        entries_.push_back(c);
        if ((at >> 6) >= bits_.size()) bits_.push_back(0);
        return at;
    }
    void setLive(uint32_t at, bool live) {
        const uint64_t bit = uint64_t{1} << (at & 63);
        if (live)
            bits_[at >> 6] |= bit;
        else
            bits_[at >> 6] &= ~bit;
    }
    size_t size() const { return entries_.size(); }
    Component* at(size_t i) const { return entries_[i]; }

    // The first live entry at or after `from` and before `end`, or `end`. Read afresh at each
    // call, so a callback that turns a later entry on or off is seen as the walk reaches it.
    size_t nextLive(size_t from, size_t end) const {
        size_t word = from >> 6;
        if (from >= end) return end;
        uint64_t bits = bits_[word] & (~uint64_t{0} << (from & 63));
        for (;;) {
            if (bits) {
                const size_t found = (word << 6) + static_cast<size_t>(std::countr_zero(bits));
                return found < end ? found : end;
            }
            if (++word << 6 >= end) return end;
            bits = bits_[word];
        }
    }

    // Drops the entries `gone` says are going, keeping the order; `placed(c, i)` tells each kept
    // component its new place, and `live(c)` gives its bit back.
    template <typename Gone, typename Placed, typename Live>
    void compact(Gone&& gone, Placed&& placed, Live&& live) {
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Component* c = entries_[i];
            if (gone(c)) continue;
            entries_[kept] = c;
            placed(c, static_cast<uint32_t>(kept));
            ++kept;
        }
        entries_.resize(kept);
        bits_.assign((kept + 63) / 64, 0);
        for (size_t i = 0; i < kept; ++i)
            if (live(entries_[i])) setLive(static_cast<uint32_t>(i), true);
    }

    void reserve(size_t n) {
        entries_.reserve(n);
        bits_.reserve((n + 63) / 64);
    }

  private:
    std::vector<Component*> entries_;
    std::vector<uint64_t> bits_;
};

}  // namespace kv
