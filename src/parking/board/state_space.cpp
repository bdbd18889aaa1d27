// The reachable lots by a breadth-first search forwards from the start, then their distances to
// the clear lot by a breadth-first search backwards from it, kept to the lots met forwards.
#include "parking/board/state_space.h"

#include "parking/board/search_state.h"

namespace parking {

using namespace search;

// Explores lots as compact keys, where a lot's index in `keys` is also its index in `depth_` and
// `toClear_`, with the start at 0. The constructor does all the searching: forwards to number the
// reachable lots, then, if the clear lot was met, backwards from it to fill in distances. The
// queries afterwards only read those tables. After a cut or unsolvable search each distance stays
// `kNoWayOut`, so `bestMove` finds nothing. `seen` is built on `keys`, so `keys` has to be
// declared first.
struct StateSpace::Impl {
    Board shape;
    Frame frame;
    std::vector<Key> keys;
    SeenSet seen{keys};
};

StateSpace::StateSpace(const Board& board, SolveLimits limits) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.shape = board;
    m.frame = frameOf(board);
    const Frame& f = m.frame;
    const Key goal = goalOf(f);
    m.keys.push_back(keyOf(board));
    m.seen.insert(m.keys[0], 0);
    depth_.push_back(0);
    Grid grid{};
    bool cut = false;
    for (size_t head = 0; head < m.keys.size() && !cut; ++head) {
        // Copied, not referenced: the callback appends to `keys`, which may move its storage while
        // this lot is still being expanded.
        const Key key = m.keys[head];
        fillGrid(f, key, grid);
        // `keys` doubles as the queue. A new lot is entered in `seen` under the index it takes on
        // the next line, and returning false at the limit ends both loops.
        cut = !forEachSwipe(f, grid, key, [&](int, int, const Key& next) {
            const auto index = static_cast<uint32_t>(m.keys.size());
            if (!m.seen.insert(next, index)) return true;
            m.keys.push_back(next);
            depth_.push_back(static_cast<uint16_t>(depth_[head] + 1));
            return m.keys.size() < limits.maxStates;
        });
    }
    toClear_.assign(m.keys.size(), kNoWayOut);
    const int64_t goalAt = m.seen.find(goal);
    if (cut) {
        outcome_ = Solution::Outcome::GaveUp;
        return;
    }
    if (goalAt < 0) {
        outcome_ = Solution::Outcome::Unsolvable;
        return;
    }
    outcome_ = Solution::Outcome::Solved;
    // Backwards: a lot one move before a lot at distance d is at distance d + 1 unless it was
    // met already, the same layering as forwards.
    std::vector<uint32_t> queue;
    // A lot is queued only when its distance is first set, so this room is enough for the whole
    // backward pass.
    queue.reserve(m.keys.size());
    queue.push_back(static_cast<uint32_t>(goalAt));
    toClear_[goalAt] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t index = queue[head];
        const Key key = m.keys[index];
        const uint16_t d = toClear_[index];
        fillGrid(f, key, grid);
        for (int c = 0; c < f.cars; ++c) {
            for (const int dir : {1, -1}) {
                predecessors(f, grid, key, c, dir, [&](uint8_t from) {
                    Key before = key;
                    before.set(c, from);
                    const int64_t at = m.seen.find(before);
                    // Skips lots the start cannot reach and those already given a distance; first
                    // arrival is the shortest.
                    if (at < 0 || toClear_[at] != kNoWayOut) return;
                    toClear_[at] = static_cast<uint16_t>(d + 1);
                    queue.push_back(static_cast<uint32_t>(at));
                });
            }
        }
    }
}

StateSpace::~StateSpace() = default;

size_t StateSpace::size() const {
    return impl_->keys.size();
}

Board StateSpace::boardAt(size_t i) const {
    return boardOf(impl_->shape, impl_->keys[i]);
}

int StateSpace::carsInLot(size_t i) const {
    int in = 0;
    for (int c = 0; c < impl_->frame.cars; ++c) in += impl_->keys[i].get(c) == kGone ? 0 : 1;
    return in;
}

std::optional<size_t> StateSpace::find(const Board& board) const {
    if (board.cars.size() != impl_->shape.cars.size()) return std::nullopt;
    const int64_t at = impl_->seen.find(keyOf(board));
    if (at < 0) return std::nullopt;
    return static_cast<size_t>(at);
}

std::optional<Move> StateSpace::bestMove(const Board& board) const {
    const std::optional<size_t> at = find(board);
    if (!at || toClear_[*at] == kNoWayOut || toClear_[*at] == 0) return std::nullopt;
    const Frame& f = impl_->frame;
    const Key key = impl_->keys[*at];
    Grid grid{};
    fillGrid(f, key, grid);
    std::optional<Move> best;
    forEachSwipe(f, grid, key, [&](int c, int dir, const Key& next) {
        const int64_t n = impl_->seen.find(next);
        // Any swipe one step nearer will do: from distance 5, the first found that leads to 4. The
        // sum is done in `int`, so `kNoWayOut` + 1 is 65536 and cannot match.
        if (n >= 0 && toClear_[n] + 1 == toClear_[*at]) best = Move{c, dir};
        return !best;
    });
    return best;
}

Difficulty StateSpace::difficulty() const {
    Difficulty d;
    if (outcome_ != Solution::Outcome::Solved) return d;
    const Frame& f = impl_->frame;
    d.par = toClear_[0];
    int inLot = 0;
    for (int c = 0; c < f.cars; ++c) inLot += impl_->keys[0].get(c) == kGone ? 0 : 1;
    // Each car in the lot needs at least one move to leave, so the rest are extra: par 12 with 9
    // cars in gives 3.
    d.repositions = d.par - inLot;
    d.states = impl_->keys.size();
    // The search is breadth-first, so the start's children are the lots at depth 1.
    for (size_t i = 1; i < depth_.size() && depth_[i] <= kDeadEndDepth; ++i) {
        // Depths never decrease along the index, which lets the loop stop at the first lot that is
        // too deep.
        if (depth_[i] == 1 && toClear_[i] + 1 == d.par) ++d.firstMovesAtPar;
        if (toClear_[i] == kNoWayOut) ++d.deadEnds;
    }
    return d;
}

std::optional<Difficulty> difficultyOf(const Board& board, SolveLimits limits) {
    const StateSpace space(board, limits);
    if (space.outcome() != Solution::Outcome::Solved) return std::nullopt;
    return space.difficulty();
}

}  // namespace parking
