// Level generation: random lots improved step by step until the solver's par is the one planned.
#include "parking/board/generator.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace parking {

namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

  private:
    uint64_t state_;
};

bool fits(const Board& board, const BoardCar& car, int ignore) {
    const Occupancy occupancy(board);
    for (int k = 0; k < car.length; ++k) {
        const int x = car.x + (car.axis == Axis::Horizontal ? k : 0);
        const int y = car.y + (car.axis == Axis::Vertical ? k : 0);
        if (!board.inside(x, y)) return false;
        const int what = occupancy.at(x, y);
        if (what != Occupancy::kEmpty && what != ignore) return false;
    }
    return true;
}

BoardCar randomCar(const Board& board, Random& random) {
    BoardCar car;
    car.axis = random.chance(50) ? Axis::Horizontal : Axis::Vertical;
    car.length = random.chance(25) ? 3 : 2;
    const int spanX = car.axis == Axis::Horizontal ? board.width - car.length + 1 : board.width;
    const int spanY = car.axis == Axis::Vertical ? board.height - car.length + 1 : board.height;
    car.x = random.below(std::max(1, spanX));
    car.y = random.below(std::max(1, spanY));
    car.colour = random.below(8);
    car.style = car.length == 3 ? 3 : random.below(3);
    return car;
}

bool hurdleFits(const Board& board, int x, int y, int ignore) {
    const Occupancy occupancy(board);
    const int what = occupancy.at(x, y);
    return what == Occupancy::kEmpty || (ignore >= 0 && what == Occupancy::kHurdleBase - ignore);
}

// Places the cars and hurdles of the plan at random; false when the lot will not take them.
bool randomLot(const LevelPlan& plan, Random& random, Board& board) {
    board = Board{};
    board.width = plan.width;
    board.height = plan.height;
    for (int h = 0; h < plan.hurdles; ++h) {
        for (int tries = 0;; ++tries) {
            if (tries > 200) return false;
            const int x = random.below(plan.width), y = random.below(plan.height);
            if (!hurdleFits(board, x, y, -1)) continue;
            board.hurdles.push_back({x, y, random.below(3)});
            break;
        }
    }
    for (int c = 0; c < plan.cars; ++c) {
        for (int tries = 0;; ++tries) {
            if (tries > 400) return false;
            const BoardCar car = randomCar(board, random);
            if (!fits(board, car, -1)) continue;
            board.cars.push_back(car);
            break;
        }
    }
    return true;
}

// One small change: a car or a hurdle put somewhere else.
Board changed(const Board& board, Random& random) {
    Board next = board;
    if (!next.hurdles.empty() && random.chance(15)) {
        const int h = random.below(static_cast<int>(next.hurdles.size()));
        for (int tries = 0; tries < 50; ++tries) {
            const int x = random.below(next.width), y = random.below(next.height);
            if (!hurdleFits(next, x, y, h)) continue;
            next.hurdles[h].x = x;
            next.hurdles[h].y = y;
            break;
        }
        return next;
    }
    const int c = random.below(static_cast<int>(next.cars.size()));
    for (int tries = 0; tries < 50; ++tries) {
        BoardCar car = next.cars[c];
        if (random.chance(50)) {
            car = randomCar(next, random);  // anywhere, any shape
        } else {
            // A nudge along or across its axis.
            const int step = random.chance(50) ? 1 : -1;
            (random.chance(50) ? car.x : car.y) += step;
        }
        if (!fits(next, car, c)) continue;
        next.cars[c] = car;
        break;
    }
    return next;
}

struct Score {
    int miss = 1000;  // how far from the plan; 0 meets it
    Solution solution;
    int free = 0;
};

Score score(const Board& board, const LevelPlan& plan, const SolveLimits& limits) {
    Score s;
    s.solution = solve(board, limits);
    if (!s.solution.solved()) return s;
    s.free = carsFreeToLeave(board);
    s.miss = std::abs(s.solution.par() - plan.par) * 4 + std::max(0, s.free - plan.maxFreeAtStart);
    return s;
}

// Each car drives out nose first: it faces the way of its last move.
void faceTheWayOut(Board& board, const Solution& solution) {
    for (const Move& m : solution.moves) board.cars[m.car].facing = m.direction;
}

struct Placed {
    int w, h;
    std::vector<std::tuple<int, int, int, int>> cars;  // x, y, axis, length
    std::vector<std::pair<int, int>> hurdles;
};

std::string keyText(Placed p) {
    std::sort(p.cars.begin(), p.cars.end());
    std::sort(p.hurdles.begin(), p.hurdles.end());
    std::ostringstream out;
    out << p.w << 'x' << p.h;
    for (const auto& [x, y, a, l] : p.cars) out << ' ' << x << ',' << y << (a ? 'v' : 'h') << l;
    for (const auto& [x, y] : p.hurdles) out << " #" << x << ',' << y;
    return out.str();
}

}  // namespace

std::string layoutKey(const Board& board) {
    std::string best;
    // Mirror x, mirror y, and (for square lots) swap the axes.
    const int turns = board.width == board.height ? 8 : 4;
    for (int t = 0; t < turns; ++t) {
        const bool flipX = t & 1, flipY = t & 2, swap = t & 4;
        Placed p{swap ? board.height : board.width, swap ? board.width : board.height, {}, {}};
        for (const BoardCar& c : board.cars) {
            if (c.gone) continue;
            int x = c.x, y = c.y;
            const int dx = c.axis == Axis::Horizontal ? c.length - 1 : 0;
            const int dy = c.axis == Axis::Vertical ? c.length - 1 : 0;
            if (flipX) x = board.width - 1 - (x + dx);
            if (flipY) y = board.height - 1 - (y + dy);
            int axis = c.axis == Axis::Horizontal ? 0 : 1;
            if (swap) std::swap(x, y), axis = 1 - axis;
            p.cars.emplace_back(x, y, axis, c.length);
        }
        for (const Hurdle& h : board.hurdles) {
            int x = flipX ? board.width - 1 - h.x : h.x;
            int y = flipY ? board.height - 1 - h.y : h.y;
            if (swap) std::swap(x, y);
            p.hurdles.emplace_back(x, y);
        }
        const std::string key = keyText(std::move(p));
        if (best.empty() || key < best) best = key;
    }
    return best;
}

std::vector<LevelPlan> planLevelSet(const GeneratorSettings& settings) {
    std::vector<LevelPlan> plans;
    const int n = std::max(1, settings.count);
    // The first three teach: one car, then two and three that must leave in order.
    const LevelPlan intro[] = {
        {4, 4, 1, 0, 1, 1},
        {4, 4, 2, 1, 2, 1},  // one car held by a hurdle until the other has gone
        {5, 4, 3, 1, 3, 2},
    };
    for (int i = 0; i < n && i < 3; ++i) plans.push_back(intro[i]);
    const int rest = n - 3;
    int lastPar = 3;
    for (int i = 0; i < rest; ++i) {
        const double t = rest > 1 ? static_cast<double>(i) / (rest - 1) : 1.0;
        LevelPlan p;
        p.cars = 3 + static_cast<int>(std::lround((settings.finalCars - 3) * std::pow(t, 0.8)));
        const int extra = static_cast<int>(std::floor(settings.finalExtra * std::pow(t, 1.3) + 0.35));
        p.par = std::max(lastPar, p.cars + extra);
        lastPar = p.par;
        // Denser lots as the set goes on: from about 45 % of the cells taken to about 65 %.
        const double density = 0.45 + 0.2 * t;
        const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(p.cars * 2.3 / density))), 4, 9);
        p.width = side + (i % 3 == 2 ? 1 : 0);
        p.height = side;
        p.hurdles = i < 5 ? 0 : (i % 4 == 0 ? 0 : 1 + (i % 3) * side / 6);
        p.maxFreeAtStart = std::max(1, static_cast<int>(std::lround(p.cars * (0.6 - 0.35 * t))));
        plans.push_back(p);
    }
    return plans;
}

GeneratedLevel generateLevel(const LevelPlan& plan, uint64_t seed, const std::set<std::string>& taken,
                             const GeneratorSettings& settings) {
    Random random(seed);
    GeneratedLevel out;
    for (int lot = 1; lot <= 500; ++lot) {
        out.lotsTried = lot;
        Board board;
        if (!randomLot(plan, random, board)) continue;
        Score current = score(board, plan, settings.limits);
        for (int step = 0; step < settings.searchSteps; ++step) {
            if (current.miss == 0 && !taken.contains(layoutKey(board))) {
                faceTheWayOut(board, current.solution);
                out.level.board = board;
                out.level.par = current.solution.par();
                out.level.totalParking = static_cast<int>(board.cars.size());
                out.freeAtStart = current.free;
                out.statesSeen = current.solution.statesSeen;
                return out;
            }
            Board next = changed(board, random);
            Score s = score(next, plan, settings.limits);
            // Equal scores are taken too, so the search can wander across plateaus.
            if (s.miss <= current.miss) {
                board = std::move(next);
                current = std::move(s);
            }
        }
    }
    throw std::runtime_error("no lot of " + std::to_string(plan.cars) + " cars with par " +
                             std::to_string(plan.par) + " found");
}

std::vector<GeneratedLevel> generateLevelSet(const GeneratorSettings& settings) {
    std::vector<GeneratedLevel> levels;
    std::set<std::string> taken;
    const std::vector<LevelPlan> plans = planLevelSet(settings);
    for (size_t i = 0; i < plans.size(); ++i) {
        // Each level has a seed of its own, so changing one plan leaves the others as they were.
        const uint64_t seed = settings.seed * 0x100000001B3ull + i * 0x9E3779B97F4A7C15ull;
        try {
            levels.push_back(generateLevel(plans[i], seed, taken, settings));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("level " + std::to_string(i + 1) + ": " + e.what());
        }
        taken.insert(layoutKey(levels.back().level.board));
    }
    return levels;
}

}  // namespace parking
