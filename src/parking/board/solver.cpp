// Breadth-first search over lot states; each state packs every car's place along its axis.
#include "parking/board/solver.h"

#include "parking/board/search_state.h"

namespace parking {

using namespace search;

// Finds a shortest way out by searching lot states breadth first, and builds the hint on that
// search. States are queued in the order they are met, each with its parent and the swipe that led
// to it, so the first arrival at the goal takes the fewest moves. Reaching the state limit ends
// the search as GaveUp, which leaves open whether a way out exists.
Solution solve(const Board& board, SolveLimits limits) {
    Solution result;
    const Frame f = frameOf(board);
    const Key start = keyOf(board);
    const Key goal = goalOf(f);
    if (start == goal) {
        result.outcome = Solution::Outcome::Solved;
        result.statesSeen = 1;
        return result;
    }

    struct Node {
        uint32_t parent;
        uint8_t car;
        int8_t dir;
    };
    std::vector<Node> nodes;
    std::vector<Key> keys;
    // Keeps a reference to keys and looks entries up by index, so each newly inserted key must be
    // pushed at that index before the next insert.
    SeenSet seen(keys);
    nodes.push_back({0, 0, 0});
    keys.push_back(start);
    seen.insert(start, 0);
    Grid grid{};

    for (size_t head = 0; head < nodes.size(); ++head) {
        // A copy, because pushing to keys during the visit may move its storage.
        const Key key = keys[head];
        fillGrid(f, key, grid);
        bool ended = false;
        forEachSwipe(f, grid, key, [&](int c, int dir, const Key& next) {
            const auto index = static_cast<uint32_t>(nodes.size());
            if (!seen.insert(next, index)) return true;
            keys.push_back(next);
            nodes.push_back({static_cast<uint32_t>(head), static_cast<uint8_t>(c), static_cast<int8_t>(dir)});
            if (next == goal) {
                // Walks back from the goal to node 0, the start, putting each move in front so
                // that they end up in playing order.
                for (uint32_t n = index; n != 0; n = nodes[n].parent)
                    result.moves.insert(result.moves.begin(), Move{nodes[n].car, nodes[n].dir});
                result.outcome = Solution::Outcome::Solved;
                ended = true;
            } else if (nodes.size() >= limits.maxStates) {
                result.outcome = Solution::Outcome::GaveUp;
                ended = true;
            }
            return !ended;
        });
        if (ended) {
            result.statesSeen = nodes.size();
            return result;
        }
    }
    result.outcome = Solution::Outcome::Unsolvable;
    result.statesSeen = nodes.size();
    return result;
}

std::optional<Move> hint(const Board& board, SolveLimits limits) {
    const Solution s = solve(board, limits);
    // A lot whose cars are all gone is solved with no moves, so there is no first move to return.
    if (!s.solved() || s.moves.empty()) return std::nullopt;
    return s.moves.front();
}

int carsFreeToLeave(const Board& board) {
    const Occupancy occupancy(board);
    int free = 0;
    for (int c = 0; c < static_cast<int>(board.cars.size()); ++c) {
        if (board.cars[c].gone) continue;
        if (slide(board, occupancy, {c, 1}).stop == Stop::LeftLot ||
            slide(board, occupancy, {c, -1}).stop == Stop::LeftLot)
            ++free;
    }
    return free;
}

}  // namespace parking
