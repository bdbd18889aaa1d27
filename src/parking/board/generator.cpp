// Level generation: knots planted, the other cars placed at random, then changed step by step
// until the solver's par is the one planned.
#include "parking/board/generator.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "parking/board/board_picture.h"
#include "parking/board/colours.h"
#include "parking/board/state_space.h"

namespace parking {

namespace {

// Whole numbers from the draw source only, so a seed makes the same lot on every machine.
using Random = WholeDraws;

// The knots: no car can leave. A slides right against the hurdle, which lets C out downwards;
// then K leaves right, L up, and A, moved twice, left. '+' cells are kept free for those ways.
const std::vector<std::vector<std::string_view>> kKnots = {
    {
        ".+.#...",  //
        "#KKC+++",  //
        ".L.C...",  //
        "+LAA++#",  //
        ".#.+...",  //
    },
    {
        // With a van across the top.
        "..+.#...",  //
        "#KKKC+++",  //
        "..L.C...",  //
        "++LAA++#",  //
        "..#.+...",  //
    },
    {
        // With a van coming down and a longer slide.
        "...#....",  //
        ".+.C....",  //
        "#KKC++++",  //
        ".L.C....",  //
        "+LAA+++#",  //
        ".#.+....",  //
    },
};
constexpr int kKnotCars = 4;
// The way each car of the knot (A, C, K, L) finally leaves; no hurdle may stand on it.
constexpr std::pair<int, int> kKnotWayOut[kKnotCars] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// A lot being made: the cars and hurdles of the knots come first and stay where they are.
struct Lot {
    Board board;
    std::vector<char> reserved;  // cells kept free for a knot's ways
    std::vector<char> noHurdle;  // cells on the way out of a knot's car, out to the wall
    int fixedCars = 0;
    int fixedHurdles = 0;

    bool freeCell(int x, int y, const Occupancy& occupancy, int ignoreCar, int ignoreHurdle) const {
        if (!board.inside(x, y) || reserved[y * board.width + x]) return false;
        const int what = occupancy.at(x, y);
        return what == Occupancy::kEmpty || (ignoreCar >= 0 && what == ignoreCar) ||
               (ignoreHurdle >= 0 && what == Occupancy::kHurdleBase - ignoreHurdle);
    }
    bool hurdleMayStand(int x, int y, int ignoreHurdle) const {
        return freeCell(x, y, Occupancy(board), -1, ignoreHurdle) && !noHurdle[y * board.width + x];
    }
    bool fits(const BoardCar& car, int ignore) const {
        const Occupancy occupancy(board);
        for (int k = 0; k < car.length; ++k) {
            const int x = car.x + (car.axis == Axis::Horizontal ? k : 0);
            const int y = car.y + (car.axis == Axis::Vertical ? k : 0);
            if (!freeCell(x, y, occupancy, ignore, -1)) return false;
        }
        return true;
    }
};

BoardCar randomCar(const Board& board, Random& random) {
    BoardCar car;
    car.axis = random.chance(50) ? Axis::Horizontal : Axis::Vertical;
    car.length = random.chance(25) ? 3 : 2;
    const int spanX = car.axis == Axis::Horizontal ? board.width - car.length + 1 : board.width;
    const int spanY = car.axis == Axis::Vertical ? board.height - car.length + 1 : board.height;
    car.x = random.below(std::max(1, spanX));
    car.y = random.below(std::max(1, spanY));
    return car;
}

// Cell (x, y) of a w x h box seen through one of its eight mirror images and turns.
std::pair<int, int> turned(int x, int y, int w, int h, int turn) {
    if (turn & 1) x = w - 1 - x;
    if (turn & 2) y = h - 1 - y;
    if (turn & 4) std::swap(x, y);
    return {x, y};
}

bool plantKnot(Lot& lot, Random& random) {
    static const std::vector<Board> knots = [] {
        std::vector<Board> out;
        for (const auto& picture : kKnots) {
            std::vector<std::string> rows(picture.begin(), picture.end());
            for (std::string& row : rows) std::replace(row.begin(), row.end(), '+', '.');
            out.push_back(boardFromPicture(std::vector<std::string_view>(rows.begin(), rows.end())));
        }
        return out;
    }();
    for (int tries = 0; tries < 60; ++tries) {
        const int shape = random.below(static_cast<int>(knots.size()));
        const Board& knot = knots[shape];
        const std::vector<std::string_view>& picture = kKnots[shape];
        const int w = knot.width, h = knot.height;
        const int turn = random.below(8);
        const int bw = turn & 4 ? h : w, bh = turn & 4 ? w : h;
        if (bw > lot.board.width || bh > lot.board.height) continue;
        const int ox = random.below(lot.board.width - bw + 1), oy = random.below(lot.board.height - bh + 1);
        auto place = [&](int x, int y) {
            const auto [tx, ty] = turned(x, y, w, h, turn);
            return std::pair{tx + ox, ty + oy};
        };
        const Occupancy occupancy(lot.board);
        bool clear = true;
        std::vector<std::pair<int, int>> keep;  // '+' cells of this knot
        for (int r = 0; r < h; ++r) {
            for (int x = 0; x < w; ++x) {
                const char mark = picture[r][x];
                if (mark == '.') continue;
                const auto [px, py] = place(x, h - 1 - r);
                if (mark == '+') {
                    // Another knot's car or hurdle may not stand on this knot's ways.
                    if (occupancy.at(px, py) != Occupancy::kEmpty) clear = false;
                    keep.push_back({px, py});
                } else if (!lot.freeCell(px, py, occupancy, -1, -1)) {
                    clear = false;
                }
            }
        }
        // The knot's hurdles keep off the ways out of other knots, and its own ways are clear.
        for (const Hurdle& k : knot.hurdles) {
            const auto [px, py] = place(k.x, k.y);
            if (lot.noHurdle[py * lot.board.width + px]) clear = false;
        }
        std::vector<std::pair<int, int>> ways;
        for (int c = 0; c < kKnotCars && clear; ++c) {
            const BoardCar& k = knot.cars[c];
            const auto [x0, y0] = place(k.x, k.y);
            const auto [x1, y1] = place(k.x + kKnotWayOut[c].first, k.y + kKnotWayOut[c].second);
            const int dx = x1 - x0, dy = y1 - y0;
            for (int x = x0, y = y0; lot.board.inside(x, y); x += dx, y += dy) {
                const int what = occupancy.at(x, y);
                if (what <= Occupancy::kHurdleBase) clear = false;
                ways.push_back({x, y});
            }
        }
        if (!clear) continue;
        for (const auto& [x, y] : ways) lot.noHurdle[y * lot.board.width + x] = 1;
        for (const Hurdle& k : knot.hurdles) {
            const auto [px, py] = place(k.x, k.y);
            lot.board.hurdles.push_back({px, py, random.below(3)});
        }
        for (const BoardCar& k : knot.cars) {
            const auto [ax, ay] = place(k.x, k.y);
            const int ex = k.axis == Axis::Horizontal ? k.x + k.length - 1 : k.x;
            const int ey = k.axis == Axis::Vertical ? k.y + k.length - 1 : k.y;
            const auto [bx, by] = place(ex, ey);
            BoardCar car = k;
            car.x = std::min(ax, bx);
            car.y = std::min(ay, by);
            car.axis = ax == bx ? Axis::Vertical : Axis::Horizontal;
            lot.board.cars.push_back(car);
        }
        for (const auto& [px, py] : keep) lot.reserved[py * lot.board.width + px] = 1;
        return true;
    }
    return false;
}

// Plants the knots, then places the other cars and hurdles at random; false when the lot will
// not take them.
bool randomLot(const LevelPlan& plan, Random& random, Lot& lot) {
    lot = Lot{};
    lot.board.width = plan.width;
    lot.board.height = plan.height;
    lot.reserved.assign(plan.width * plan.height, 0);
    lot.noHurdle.assign(plan.width * plan.height, 0);
    for (int k = 0; k < plan.knots; ++k)
        if (!plantKnot(lot, random)) return false;
    lot.fixedCars = static_cast<int>(lot.board.cars.size());
    lot.fixedHurdles = static_cast<int>(lot.board.hurdles.size());
    for (int h = 0; h < plan.hurdles; ++h) {
        for (int tries = 0;; ++tries) {
            if (tries > 200) return false;
            const int x = random.below(plan.width), y = random.below(plan.height);
            if (!lot.hurdleMayStand(x, y, -1)) continue;
            lot.board.hurdles.push_back({x, y, random.below(3)});
            break;
        }
    }
    while (static_cast<int>(lot.board.cars.size()) < plan.cars) {
        for (int tries = 0;; ++tries) {
            if (tries > 400) return false;
            const BoardCar car = randomCar(lot.board, random);
            if (!lot.fits(car, -1)) continue;
            lot.board.cars.push_back(car);
            break;
        }
    }
    return true;
}

// One small change to a car or hurdle that is not part of a knot.
Lot changed(const Lot& lot, Random& random) {
    Lot next = lot;
    Board& b = next.board;
    const int looseHurdles = static_cast<int>(b.hurdles.size()) - lot.fixedHurdles;
    const int looseCars = static_cast<int>(b.cars.size()) - lot.fixedCars;
    if (looseHurdles > 0 && (looseCars == 0 || random.chance(15))) {
        const int h = lot.fixedHurdles + random.below(looseHurdles);
        for (int tries = 0; tries < 50; ++tries) {
            const int x = random.below(b.width), y = random.below(b.height);
            if (!next.hurdleMayStand(x, y, h)) continue;
            b.hurdles[h].x = x;
            b.hurdles[h].y = y;
            break;
        }
        return next;
    }
    if (looseCars == 0) return next;
    const int c = lot.fixedCars + random.below(looseCars);
    for (int tries = 0; tries < 50; ++tries) {
        BoardCar car = b.cars[c];
        if (random.chance(50)) {
            car = randomCar(b, random);  // anywhere, any shape
        } else {
            // A nudge along or across its axis.
            const int step = random.chance(50) ? 1 : -1;
            (random.chance(50) ? car.x : car.y) += step;
        }
        if (!next.fits(car, c)) continue;
        b.cars[c] = car;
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
    const int short_ = plan.par - s.solution.par();
    s.miss = (plan.parAtLeast ? std::max(0, short_) : std::abs(short_)) * 4 +
             std::max(0, s.free - plan.maxFreeAtStart);
    return s;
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

void dress(Board& board, const Solution& solution, const DrawNumber& draw) {
    Random random(draw);
    for (BoardCar& car : board.cars) {
        car.colour = random.below(kBodyColours);
        car.style = car.length == 3 ? 3 : random.below(3);
    }
    colourApart(board);
    for (const Move& m : solution.moves) board.cars[m.car].facing = m.direction;
}

const std::vector<std::vector<std::string_view>>& knotPictures() {
    return kKnots;
}

std::string layoutKey(const Board& board) {
    std::string best;
    // Mirror x, mirror y, and (for square lots) swap the axes.
    const int turns = board.width == board.height ? 8 : 4;
    for (int t = 0; t < turns; ++t) {
        const bool swap = t & 4;
        Placed p{swap ? board.height : board.width, swap ? board.width : board.height, {}, {}};
        for (const BoardCar& c : board.cars) {
            if (c.gone) continue;
            const int ex = c.axis == Axis::Horizontal ? c.x + c.length - 1 : c.x;
            const int ey = c.axis == Axis::Vertical ? c.y + c.length - 1 : c.y;
            const auto [ax, ay] = turned(c.x, c.y, board.width, board.height, t);
            const auto [bx, by] = turned(ex, ey, board.width, board.height, t);
            p.cars.emplace_back(std::min(ax, bx), std::min(ay, by), ax == bx ? 1 : 0, c.length);
        }
        for (const Hurdle& h : board.hurdles)
            p.hurdles.push_back(turned(h.x, h.y, board.width, board.height, t));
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
        {4, 4, 1, 0, 0, 1, 1},
        {4, 4, 2, 1, 0, 2, 1},  // one car held by a hurdle until the other has gone
        {5, 4, 3, 1, 0, 3, 2},
    };
    for (int i = 0; i < n && i < 3; ++i) plans.push_back(intro[i]);
    const int rest = n - 3;
    LevelPlan last = plans.back();
    for (int i = 0; i < rest; ++i) {
        const double t = rest > 1 ? static_cast<double>(i) / (rest - 1) : 1.0;
        LevelPlan p;
        // Knots come in after a seventh of the set, the last ones after five eighths.
        p.knots = t < 0.14 ? 0 : std::min(settings.finalKnots, t < 0.62 ? 1 : settings.finalKnots);
        p.cars = 3 + static_cast<int>(std::lround((settings.finalCars - 3) * std::pow(t, 0.85)));
        p.cars = std::max({p.cars, kKnotCars * p.knots, last.cars});
        p.par = std::max(p.cars + p.knots, last.par);
        p.cars = p.par - p.knots;
        // Denser lots as the set goes on: from about 50 % of the cells taken to about 65 %,
        // counting what the knots keep free; never smaller than the level before.
        const double density = 0.5 + 0.15 * t;
        const double cells = p.cars * 2.3 + p.knots * 5.0;
        const int side = static_cast<int>(std::ceil(std::sqrt(cells / density)));
        // A knot takes a 7 x 5 box; two need room to stand side by side or crossed.
        p.width = std::max({last.width, side + 1, p.knots == 1 ? 7 : p.knots > 1 ? 9 : 0});
        p.height = std::max({last.height, side, p.knots == 1 ? 6 : p.knots > 1 ? 8 : 0});
        p.width = std::min(p.width, kMaxLotSide);
        p.height = std::min(p.height, kMaxLotSide);
        p.hurdles = i < 5 ? 0 : (i % 4 == 0 ? 0 : 1 + (i % 3));
        // Without a hurdle or a knot nothing can hold a car at both ends but two other cars.
        p.maxFreeAtStart = std::max(p.hurdles + p.knots > 0 ? 1 : 2,
                                    static_cast<int>(std::lround(p.cars * (0.5 - 0.3 * t))));
        plans.push_back(p);
        last = p;
    }
    return plans;
}

GeneratedLevel generateLevel(const LevelPlan& plan, uint64_t seed, const std::set<std::string>& taken,
                             const GeneratorSettings& settings) {
    return generateLevel(plan, splitmixDraws(seed), taken, settings);
}

GeneratedLevel generateLevel(const LevelPlan& plan, const DrawNumber& draw,
                             const std::set<std::string>& taken, const GeneratorSettings& settings) {
    Random random(draw);
    GeneratedLevel out;
    for (int fresh = 1; fresh <= settings.freshLots; ++fresh) {
        out.lotsTried = fresh;
        if (settings.onSearch && fresh > 1) settings.onSearch(fresh - 1);
        Lot lot;
        if (!randomLot(plan, random, lot)) continue;
        Score current = score(lot.board, plan, settings.limits);
        for (int step = 0; step < settings.searchSteps; ++step) {
            if (current.miss == 0 && !taken.contains(layoutKey(lot.board))) {
                Board board = lot.board;
                dress(board, current.solution, draw);
                out.level.board = board;
                out.level.par = current.solution.par();
                out.level.totalParking = static_cast<int>(board.cars.size());
                out.level.difficulty = difficultyOf(board);
                out.freeAtStart = current.free;
                out.statesSeen = current.solution.statesSeen;
                return out;
            }
            Lot next = changed(lot, random);
            Score s = score(next.board, plan, settings.limits);
            // Equal scores are taken too, so the search can wander across plateaus.
            if (s.miss <= current.miss) {
                lot = std::move(next);
                current = std::move(s);
            }
        }
    }
    throw std::runtime_error("no lot of " + std::to_string(plan.cars) + " cars with par " +
                             std::to_string(plan.par) + " found");
}

std::vector<GeneratedLevel> generateLevelSet(const GeneratorSettings& settings,
                                             const std::function<void(int, const GeneratedLevel&)>& onLevel) {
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
        if (onLevel) onLevel(static_cast<int>(i), levels.back());
    }
    return levels;
}

}  // namespace parking
