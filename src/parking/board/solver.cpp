// Breadth-first search over lot states; each state packs every car's place along its axis.
#include "parking/board/solver.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <deque>

namespace parking {

namespace {

// Four bits per car: its coordinate along its axis (0..14), or kGone once it has left.
constexpr uint8_t kGone = 15;
// Thirty-two cars at four bits each fill the two 64-bit words of a Key exactly, so raising this
// needs a wider Key too.
constexpr int kMaxSearchCars = 32;

// One lot state, cheap to copy and compare. Cars 0 to 15 sit in lo, 16 to 31 in hi: car 18 at
// place 5 puts a 5 in bits 8 to 11 of hi.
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
        // The old four bits are cleared first, because OR alone would mix the values: 6 over 9
        // would read 15, which is kGone. A value above 15 would spill into the next car's bits.
        word = (word & ~(uint64_t{0xF} << shift)) | (uint64_t{value} << shift);
    }
};

// SeenSet takes its slot from the low bits, and a multiplication carries only upwards, so the
// shift folds the high half down before the last multiply.
struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h =
            k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull + (k.lo << 6) + (k.lo >> 2));
        h ^= h >> 31;
        return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
    }
};

// The states met so far, as indices into the search's node list: open addressing over a
// power-of-two table kept at most half full, several times quicker than a node-based map here.
template <typename KeyOf>
class SeenSet {
  public:
    explicit SeenSet(KeyOf keyOf) : keyOf_(keyOf), slots_(1 << 12, 0) {}
    // False when the key was met before; otherwise remembers it under `index`, whose key
    // keyOf(index) must give from then on.
    bool insert(const Key& key, uint32_t index) {
        // Growing before the probe keeps empty slots in the table, without which slotOf could loop
        // forever. With 4096 slots and 2048 keys held, the next call doubles the table to 8192,
        // even if its key turns out to be known.
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const size_t at = slotOf(key);
        if (slots_[at] != 0) return false;
        slots_[at] = index + 1;
        ++count_;
        return true;
    }

  private:
    // Linear probing: returns the slot that holds the key, or the first empty one on its path.
    // Entries are never removed, so reaching an empty slot proves the key is absent.
    size_t slotOf(const Key& key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = KeyHash{}(key)&mask;; at = (at + 1) & mask)
            if (slots_[at] == 0 || keyOf_(slots_[at] - 1) == key) return at;
    }
    void grow() {
        std::vector<uint32_t> old(slots_.size() * 2, 0);
        // After the swap slots_ is the empty, larger table, and slotOf works out each entry's
        // place with the new mask.
        old.swap(slots_);
        for (const uint32_t entry : old)
            if (entry != 0) slots_[slotOf(keyOf_(entry - 1))] = entry;
    }

    KeyOf keyOf_;
    std::vector<uint32_t> slots_;  // node index + 1; 0 is empty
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

Frame frameOf(const Board& board) {
    // These bounds are checked only in builds with asserts on. They keep the arrays here and the
    // 256-cell grid large enough, and a car two cells long on a 16-cell side starts at 14 at most,
    // which leaves 15 free for kGone.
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

// Places beyond the last car stay 0, as they do in the goal that solve builds, so whole keys can
// be compared.
Key keyOf(const Board& board) {
    Key k;
    for (int i = 0; i < static_cast<int>(board.cars.size()); ++i)
        k.set(i, board.cars[i].gone ? kGone : static_cast<uint8_t>(board.cars[i].along()));
    return k;
}

// Cell grid of one state: -1 free, -2 hurdle, else the car's index.
void fillGrid(const Frame& f, const Key& k, std::array<int8_t, 256>& grid) {
    for (int i = 0; i < f.width * f.height; ++i) grid[i] = f.hurdles[i] ? -2 : -1;
    for (int c = 0; c < f.cars; ++c) {
        const uint8_t at = k.get(c);
        // A car that has left occupies no cells, so the others drive through where it stood.
        if (at == kGone) continue;
        for (int s = 0; s < f.length[c]; ++s) {
            const int x = f.axis[c] == Axis::Horizontal ? at + s : f.fixed[c];
            const int y = f.axis[c] == Axis::Horizontal ? f.fixed[c] : at + s;
            grid[y * f.width + x] = static_cast<int8_t>(c);
        }
    }
}

// Where car c ends when sent in dir: its new coordinate, or kGone. Same rule as slide().
uint8_t slideTo(const Frame& f, const std::array<int8_t, 256>& grid, int c, int at, int dir) {
    const bool horizontal = f.axis[c] == Axis::Horizontal;
    const int side = horizontal ? f.width : f.height;
    // The first cell the car would enter: for a car of length 2 at 3, that is 5 going forward and
    // 2 going back.
    int ahead = dir > 0 ? at + f.length[c] : at - 1;
    while (ahead >= 0 && ahead < side) {
        const int x = horizontal ? ahead : f.fixed[c];
        const int y = horizontal ? f.fixed[c] : ahead;
        // Blocked at the first step, this gives back the starting place, which solve skips as no
        // move.
        if (grid[y * f.width + x] != -1) return static_cast<uint8_t>(at);
        at += dir;
        ahead += dir;
    }
    // Once the leading cell passes the edge nothing can stop the car. On a side of 6, length 2 at
    // 2 going forward finds 4 and 5 free and is gone; with 5 taken it stops at 3.
    return kGone;
}

}  // namespace

// The node list is both the queue and the record of how each state was reached. States are added
// in order of distance from the start, so the first path to the goal is a shortest one.
Solution solve(const Board& board, SolveLimits limits) {
    Solution result;
    const Frame f = frameOf(board);
    const Key start = keyOf(board);
    Key goal;
    for (int c = 0; c < f.cars; ++c) goal.set(c, kGone);
    if (start == goal) {
        result.outcome = Solution::Outcome::Solved;
        result.statesSeen = 1;
        return result;
    }

    struct Node {
        Key key;
        uint32_t parent;
        uint8_t car;
        int8_t dir;
    };
    std::vector<Node> nodes;
    // Looks the node up by index on each call, so it keeps working when the vector reallocates.
    const auto keyAt = [&nodes](uint32_t index) { return nodes[index].key; };
    SeenSet<decltype(keyAt)> seen(keyAt);
    nodes.push_back({start, 0, 0, 0});
    seen.insert(start, 0);
    std::array<int8_t, 256> grid{};

    for (size_t head = 0; head < nodes.size(); ++head) {
        // A copy, because push_back below may move the nodes.
        const Key key = nodes[head].key;
        fillGrid(f, key, grid);
        for (int c = 0; c < f.cars; ++c) {
            const uint8_t at = key.get(c);
            if (at == kGone) continue;
            for (const int dir : {1, -1}) {
                const uint8_t to = slideTo(f, grid, c, at, dir);
                if (to == at) continue;
                Key next = key;
                next.set(c, to);
                const auto index = static_cast<uint32_t>(nodes.size());
                // The index is the one push_back is about to fill, so nothing may be added to
                // nodes between these two steps.
                if (!seen.insert(next, index)) continue;
                nodes.push_back(
                    {next, static_cast<uint32_t>(head), static_cast<uint8_t>(c), static_cast<int8_t>(dir)});
                if (next == goal) {
                    // Follows the parents back to node 0, the start, putting each move in front so
                    // the list reads from first to last.
                    for (uint32_t n = index; n != 0; n = nodes[n].parent)
                        result.moves.insert(result.moves.begin(), Move{nodes[n].car, nodes[n].dir});
                    result.outcome = Solution::Outcome::Solved;
                    result.statesSeen = nodes.size();
                    return result;
                }
                // Checked after the goal, so a solution found on the very last permitted state
                // still counts.
                if (nodes.size() >= limits.maxStates) {
                    result.outcome = Solution::Outcome::GaveUp;
                    result.statesSeen = nodes.size();
                    return result;
                }
            }
        }
    }
    result.outcome = Solution::Outcome::Unsolvable;
    result.statesSeen = nodes.size();
    return result;
}

std::optional<Move> hint(const Board& board, SolveLimits limits) {
    const Solution s = solve(board, limits);
    // A search that gave up also yields no hint, not only a lot without a way out.
    if (!s.solved() || s.moves.empty()) return std::nullopt;
    return s.moves.front();
}

int carsFreeToLeave(const Board& board) {
    const Occupancy occupancy(board);
    int free = 0;
    for (int c = 0; c < static_cast<int>(board.cars.size()); ++c) {
        if (board.cars[c].gone) continue;
        // No car is really moved, so one occupancy serves all, and a car free both ways counts
        // once.
        if (slide(board, occupancy, {c, 1}).stop == Stop::LeftLot ||
            slide(board, occupancy, {c, -1}).stop == Stop::LeftLot)
            ++free;
    }
    return free;
}

}  // namespace parking
