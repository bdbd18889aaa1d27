// The lot as the searches see it: every car's place packed into 128 bits, the set of states met,
// and the slide rule (forwards and backwards) on a cell grid. Shared by the solver and the
// state-space analysis; nothing outside parking/board includes it.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "parking/board/board.h"

namespace parking::search {

// Four bits per car: its coordinate along its axis (0..14), or kGone once it has left.
constexpr uint8_t kGone = 15;
constexpr int kMaxSearchCars = 32;

struct Key {
    uint64_t lo = 0, hi = 0;
    bool operator==(const Key&) const = default;
    uint8_t get(int car) const {
        const uint64_t word = car < 16 ? lo : hi;
        return static_cast<uint8_t>((word >> ((car % 16) * 4)) & 0xF);
    }
    void set(int car, uint8_t value) {
        uint64_t& word = car < 16 ? lo : hi;
        const int shift = (car % 16) * 4;
        word = (word & ~(uint64_t{0xF} << shift)) | (uint64_t{value} << shift);
    }
};

inline size_t hashOf(const Key& k) {
    uint64_t h = k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull + (k.lo << 6) + (k.lo >> 2));
    h ^= h >> 31;
    return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
}

// The states met so far, as indices into a search's list of keys: open addressing over a
// power-of-two table kept at most half full, several times quicker than a node-based map here.
class SeenSet {
  public:
    explicit SeenSet(const std::vector<Key>& keys) : keys_(keys), slots_(1 << 12, 0) {}
    // False when the key was met before; otherwise remembers it under `index`, which must hold
    // the key in the list from then on.
    bool insert(const Key& key, uint32_t index) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const size_t at = slotOf(key);
        if (slots_[at] != 0) return false;
        slots_[at] = index + 1;
        ++count_;
        return true;
    }
    // The index the key was met under, or -1.
    int64_t find(const Key& key) const {
        const uint32_t entry = slots_[slotOf(key)];
        return entry == 0 ? -1 : static_cast<int64_t>(entry) - 1;
    }

  private:
    size_t slotOf(const Key& key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = hashOf(key) & mask;; at = (at + 1) & mask)
            if (slots_[at] == 0 || keys_[slots_[at] - 1] == key) return at;
    }
    void grow() {
        std::vector<uint32_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        for (const uint32_t entry : old)
            if (entry != 0) slots_[slotOf(keys_[entry - 1])] = entry;
    }

    const std::vector<Key>& keys_;
    std::vector<uint32_t> slots_;  // index + 1; 0 is empty
    size_t count_ = 0;
};

// The parts of the lot a search never changes.
struct Frame {
    int width = 0, height = 0;
    int cars = 0;
    std::array<Axis, kMaxSearchCars> axis{};
    std::array<int, kMaxSearchCars> fixed{};  // the coordinate across the axis
    std::array<int, kMaxSearchCars> length{};
    std::vector<int8_t> hurdles;  // 1 where a hurdle stands, row by row
};

inline Frame frameOf(const Board& board) {
    assert(board.cars.size() <= static_cast<size_t>(kMaxSearchCars));
    assert(board.width <= 16 && board.height <= 16);
    Frame f;
    f.width = board.width;
    f.height = board.height;
    f.cars = static_cast<int>(board.cars.size());
    for (int i = 0; i < f.cars; ++i) {
        const BoardCar& c = board.cars[i];
        f.axis[i] = c.axis;
        f.fixed[i] = c.axis == Axis::Horizontal ? c.y : c.x;
        f.length[i] = c.length;
    }
    f.hurdles.assign(board.width * board.height, 0);
    for (const Hurdle& h : board.hurdles)
        if (board.inside(h.x, h.y)) f.hurdles[h.y * board.width + h.x] = 1;
    return f;
}

inline Key keyOf(const Board& board) {
    Key k;
    for (int i = 0; i < static_cast<int>(board.cars.size()); ++i)
        k.set(i, board.cars[i].gone ? kGone : static_cast<uint8_t>(board.cars[i].along()));
    return k;
}

inline Key goalOf(const Frame& f) {
    Key goal;
    for (int c = 0; c < f.cars; ++c) goal.set(c, kGone);
    return goal;
}

// The board of a state: the frame's cars placed as the key says.
inline Board boardOf(const Board& shape, const Key& k) {
    Board b = shape;
    for (int c = 0; c < static_cast<int>(b.cars.size()); ++c) {
        BoardCar& car = b.cars[c];
        const uint8_t at = k.get(c);
        car.gone = at == kGone;
        if (car.gone) continue;
        (car.axis == Axis::Horizontal ? car.x : car.y) = at;
    }
    return b;
}

using Grid = std::array<int8_t, 256>;

// Cell grid of one state: -1 free, -2 hurdle, else the car's index.
inline void fillGrid(const Frame& f, const Key& k, Grid& grid) {
    for (int i = 0; i < f.width * f.height; ++i) grid[i] = f.hurdles[i] ? -2 : -1;
    for (int c = 0; c < f.cars; ++c) {
        const uint8_t at = k.get(c);
        if (at == kGone) continue;
        const int step = f.axis[c] == Axis::Horizontal ? 1 : f.width;
        int cell = f.axis[c] == Axis::Horizontal ? f.fixed[c] * f.width + at : at * f.width + f.fixed[c];
        for (int s = 0; s < f.length[c]; ++s, cell += step) grid[cell] = static_cast<int8_t>(c);
    }
}

inline int cellOf(const Frame& f, int c, int along) {
    return f.axis[c] == Axis::Horizontal ? f.fixed[c] * f.width + along : along * f.width + f.fixed[c];
}

inline int sideOf(const Frame& f, int c) {
    return f.axis[c] == Axis::Horizontal ? f.width : f.height;
}

// Where car c ends when sent in dir: its new coordinate, or kGone. Same rule as slide().
inline uint8_t slideTo(const Frame& f, const Grid& grid, int c, int at, int dir) {
    const int side = sideOf(f, c);
    int ahead = dir > 0 ? at + f.length[c] : at - 1;
    while (ahead >= 0 && ahead < side) {
        if (grid[cellOf(f, c, ahead)] != -1) return static_cast<uint8_t>(at);
        at += dir;
        ahead += dir;
    }
    return kGone;
}

// Calls visit(car, dir, next) for every swipe that moves a car out of `key` (the grid is the key's),
// car by car, forward first; stops as soon as visit returns false, and then returns false itself.
template <typename Visit>
bool forEachSwipe(const Frame& f, const Grid& grid, const Key& key, Visit&& visit) {
    for (int c = 0; c < f.cars; ++c) {
        const uint8_t at = key.get(c);
        if (at == kGone) continue;
        for (const int dir : {1, -1}) {
            const uint8_t to = slideTo(f, grid, c, at, dir);
            if (to == at) continue;
            Key next = key;
            next.set(c, to);
            if (!visit(c, dir, next)) return false;
        }
    }
    return true;
}

// Every place car c could have been sent from, in direction dir, to end where the key has it
// (its coordinate, or gone): the slide rule run backwards. The grid is the key's.
template <typename Visit>
void predecessors(const Frame& f, const Grid& grid, const Key& key, int c, int dir, Visit&& visit) {
    const int side = sideOf(f, c);
    const int len = f.length[c];
    const uint8_t at = key.get(c);
    const auto free = [&](int along) { return grid[cellOf(f, c, along)] == -1; };
    if (at == kGone) {
        // It drove out: it stood anywhere with a clear road to the wall ahead.
        if (dir > 0) {
            int first = side;  // lowest cell of the clear run that reaches the wall
            while (first > 0 && free(first - 1)) --first;
            for (int a = first; a + len <= side; ++a) visit(static_cast<uint8_t>(a));
        } else {
            int end = 0;  // one past the clear run from the wall
            while (end < side && free(end)) ++end;
            for (int a = 0; a + len <= end; ++a) visit(static_cast<uint8_t>(a));
        }
        return;
    }
    // It stopped: something stands just ahead of it, and it came from behind across free cells.
    const int ahead = dir > 0 ? at + len : at - 1;
    if (ahead < 0 || ahead >= side || grid[cellOf(f, c, ahead)] == -1) return;
    if (dir > 0) {
        for (int a = at - 1; a >= 0 && free(a); --a) visit(static_cast<uint8_t>(a));
    } else {
        for (int a = at + 1; a + len <= side && free(a + len - 1); ++a) visit(static_cast<uint8_t>(a));
    }
}

}  // namespace parking::search
