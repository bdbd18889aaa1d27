// The depth search. A hurdle at one end of a row or column holds its cars to the other end, so a
// car can only leave once everything across its one road has gone or slid aside; packed tight,
// such lots are full of cars that must first make room. Random lots rarely need a move beyond
// one per car, so the search climbs instead: from a lot filled car by car, always solvable, it
// changes one car or one fence at a time and keeps each change whose par comes no further from
// the plan, wandering across plateaus, until the plan is met exactly.
#include "parking/board/depth_search.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "parking/board/search_state.h"
#include "parking/board/state_space.h"

namespace parking {

namespace {

// Where a lane's fence hurdle stands: at its low end (so its cars leave towards growing x or y),
// at its high end, or nowhere (its cars may leave either way).
constexpr int kLow = -1, kHigh = 1, kOpen = 0;

// The lot being made, in the cars' cells (the fence line around them is added by boardOf).
struct Pen {
    int width = 0, height = 0;
    std::vector<BoardCar> cars;
    std::vector<int> rowFence;                 // per row y
    std::vector<int> columnFence;              // per column x
    std::vector<std::pair<int, int>> hurdles;  // inside the pen, where a fence stood before it grew

    bool fits(const BoardCar& car, int ignore) const {
        const int endX = car.x + (car.axis == Axis::Horizontal ? car.length : 1);
        const int endY = car.y + (car.axis == Axis::Vertical ? car.length : 1);
        if (car.x < 0 || car.y < 0 || endX > width || endY > height) return false;
        for (const auto& [hx, hy] : hurdles)
            if (hx >= car.x && hx < endX && hy >= car.y && hy < endY) return false;
        for (int i = 0; i < static_cast<int>(cars.size()); ++i) {
            if (i == ignore) continue;
            const BoardCar& o = cars[i];
            const int oEndX = o.x + (o.axis == Axis::Horizontal ? o.length : 1);
            const int oEndY = o.y + (o.axis == Axis::Vertical ? o.length : 1);
            if (car.x < oEndX && o.x < endX && car.y < oEndY && o.y < endY) return false;
        }
        return true;
    }
};

Board boardOf(const Pen& pen) {
    Board b;
    b.width = pen.width + 2;
    b.height = pen.height + 2;
    for (BoardCar car : pen.cars) {
        ++car.x;
        ++car.y;
        b.cars.push_back(car);
    }
    for (int y = 0; y < pen.height; ++y)
        if (pen.rowFence[y] != kOpen)
            b.hurdles.push_back({pen.rowFence[y] == kLow ? 0 : pen.width + 1, y + 1, 0});
    for (int x = 0; x < pen.width; ++x)
        if (pen.columnFence[x] != kOpen)
            b.hurdles.push_back({x + 1, pen.columnFence[x] == kLow ? 0 : pen.height + 1, 0});
    for (const auto& [x, y] : pen.hurdles) b.hurdles.push_back({x + 1, y + 1, 0});
    return b;
}

// The same lot as the player sees it: a hurdle with no car along its row or column holds nothing
// back and goes, and a border line left with no hurdle on it goes too. Cars never come to rest on
// the fence line (a car that reaches it has a clear road out), so neither changes a single move.
Board tidied(const Pen& pen) {
    Board b = boardOf(pen);
    const auto holdsCar = [&](const Hurdle& h) {
        return std::any_of(b.cars.begin(), b.cars.end(), [&](const BoardCar& c) {
            return c.axis == Axis::Horizontal ? c.y == h.y : c.x == h.x;
        });
    };
    std::erase_if(b.hurdles, [&](const Hurdle& h) { return !holdsCar(h); });
    const auto lineEmpty = [&](bool column, int at) {
        return std::none_of(b.hurdles.begin(), b.hurdles.end(),
                            [&](const Hurdle& h) { return (column ? h.x : h.y) == at; });
    };
    if (lineEmpty(true, 0)) {
        for (BoardCar& c : b.cars) --c.x;
        for (Hurdle& h : b.hurdles) --h.x;
        --b.width;
    }
    if (lineEmpty(true, b.width - 1)) --b.width;
    if (lineEmpty(false, 0)) {
        for (BoardCar& c : b.cars) --c.y;
        for (Hurdle& h : b.hurdles) --h.y;
        --b.height;
    }
    if (lineEmpty(false, b.height - 1)) --b.height;
    return b;
}

BoardCar randomCar(const Pen& pen, WholeDraws& random) {
    BoardCar car;
    car.axis = random.chance(50) ? Axis::Horizontal : Axis::Vertical;
    const int side = car.axis == Axis::Horizontal ? pen.width : pen.height;
    car.length = side >= 3 && random.chance(25) ? 3 : 2;
    car.x = random.below(std::max(1, pen.width - (car.axis == Axis::Horizontal ? car.length - 1 : 0)));
    car.y = random.below(std::max(1, pen.height - (car.axis == Axis::Vertical ? car.length - 1 : 0)));
    return car;
}

int randomFence(WholeDraws& random) {
    return random.chance(50) ? kLow : kHigh;
}

struct Judged {
    bool solved = false;
    int repositions = 0;
    long long value = std::numeric_limits<long long>::min();
    Solution solution;
};

// Nearer the plan is better; on a tie, fewer cars free to leave at the first swipe.
Judged judge(const Pen& pen, const DepthPlan& plan) {
    Judged j;
    const Board board = boardOf(pen);
    j.solution = solve(board, {plan.maxStates});
    if (!j.solution.solved()) return j;
    j.solved = true;
    j.repositions = j.solution.par() - static_cast<int>(pen.cars.size());
    j.value = -1000LL * std::abs(j.repositions - plan.repositions) - 20LL * carsFreeToLeave(board);
    return j;
}

// Whether a way out turns up among the first `budget` lots of a depth-first search that drives a
// car out whenever one can go: quick on the loose, half-filled lots where a breadth-first search
// would meet every order of leaving. False says nothing about the lot.
bool wayOutSoon(const Board& board, size_t budget) {
    using namespace search;
    const Frame f = frameOf(board);
    const Key goal = goalOf(f);
    std::vector<Key> keys{keyOf(board)};
    SeenSet seen(keys);
    seen.insert(keys[0], 0);
    std::vector<uint32_t> stack{0};
    Grid grid{};
    while (!stack.empty() && keys.size() < budget) {
        const Key key = keys[stack.back()];
        stack.pop_back();
        if (key == goal) return true;
        fillGrid(f, key, grid);
        // Pushed slides first and leaving cars last, so a car that can leave is tried first.
        std::vector<Key> leaving, sliding;
        forEachSwipe(f, grid, key, [&](int c, int, const Key& next) {
            (next.get(c) == kGone ? leaving : sliding).push_back(next);
            return true;
        });
        for (const std::vector<Key>* moves : {&sliding, &leaving})
            for (const Key& next : *moves) {
                if (!seen.insert(next, static_cast<uint32_t>(keys.size()))) continue;
                keys.push_back(next);
                stack.push_back(static_cast<uint32_t>(keys.size() - 1));
            }
    }
    return false;
}

// Cars placed at random, packed; then, while no way out turns up quickly, one of them placed again.
// False when the pen will not take them.
bool freshPen(const DepthPlan& plan, WholeDraws& random, Pen& pen) {
    pen = Pen{};
    pen.width = plan.width;
    pen.height = plan.height;
    for (int y = 0; y < plan.height; ++y) pen.rowFence.push_back(randomFence(random));
    for (int x = 0; x < plan.width; ++x) pen.columnFence.push_back(randomFence(random));
    while (static_cast<int>(pen.cars.size()) < plan.cars) {
        bool placed = false;
        for (int tries = 0; tries < 200 && !placed; ++tries) {
            const BoardCar car = randomCar(pen, random);
            if (!pen.fits(car, -1)) continue;
            pen.cars.push_back(car);
            placed = true;
        }
        if (!placed) return false;
    }
    for (int repairs = 0; repairs < 200; ++repairs) {
        if (wayOutSoon(boardOf(pen), 5'000)) return true;
        const int c = random.below(plan.cars);
        for (int tries = 0; tries < 50; ++tries) {
            const BoardCar car = randomCar(pen, random);
            if (!pen.fits(car, c)) continue;
            pen.cars[c] = car;
            break;
        }
    }
    return false;
}

// One small change: a lane's fence moved, opened or closed, or one car moved, turned or resized.
Pen changed(const Pen& pen, WholeDraws& random) {
    Pen next = pen;
    if (random.chance(12)) {
        const int lane = random.below(pen.width + pen.height);
        int& fence = lane < pen.height ? next.rowFence[lane] : next.columnFence[lane - pen.height];
        fence = fence == kOpen ? randomFence(random) : random.chance(80) ? -fence : kOpen;
        return next;
    }
    const int c = random.below(static_cast<int>(pen.cars.size()));
    for (int tries = 0; tries < 30; ++tries) {
        BoardCar car = pen.cars[c];
        const int kind = random.below(100);
        if (kind < 40) {
            car = randomCar(pen, random);  // anywhere, any shape
        } else if (kind < 75) {
            (random.chance(50) ? car.x : car.y) += random.chance(50) ? 1 : -1;
        } else if (kind < 88) {
            car.axis = car.axis == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
        } else {
            car.length = 5 - car.length;
        }
        if (!next.fits(car, c)) continue;
        next.cars[c] = car;
        break;
    }
    return next;
}

}  // namespace

namespace {

// The pen one line wider or taller (whichever keeps it nearer square, wider on a tie), the new
// line's fence at a random end. A lane that the new line would give more room keeps its fence
// where it stood, now a hurdle on the new line: the depth the smaller pen found stays.
void enlarge(Pen& pen, WholeDraws& random) {
    if (pen.width <= pen.height) {
        for (int y = 0; y < pen.height; ++y)
            if (pen.rowFence[y] == kHigh) {
                pen.hurdles.push_back({pen.width, y});
                pen.rowFence[y] = kOpen;
            }
        ++pen.width;
        pen.columnFence.push_back(randomFence(random));
    } else {
        for (int x = 0; x < pen.width; ++x)
            if (pen.columnFence[x] == kHigh) {
                pen.hurdles.push_back({x, pen.height});
                pen.columnFence[x] = kOpen;
            }
        ++pen.height;
        pen.rowFence.push_back(randomFence(random));
    }
}

// Adds a car where it leaves the lot nearest the plan, among some random places; false when
// none of them leaves a solvable lot.
bool addBestCar(Pen& pen, const DepthPlan& plan, WholeDraws& random) {
    Pen best;
    Judged bestJudged;
    // New cars go on the newest lines first, which the pen's older cars leave empty.
    const auto onNewLine = [&](const BoardCar& car) {
        const int endX = car.x + (car.axis == Axis::Horizontal ? car.length : 1);
        const int endY = car.y + (car.axis == Axis::Vertical ? car.length : 1);
        return endX == pen.width || endY == pen.height;
    };
    for (int tries = 0, judged = 0; tries < 400 && judged < 24; ++tries) {
        const BoardCar car = randomCar(pen, random);
        if (!pen.fits(car, -1) || (tries < 200 && !onNewLine(car))) continue;
        Pen next = pen;
        next.cars.push_back(car);
        ++judged;
        Judged j = judge(next, plan);
        if (j.solved && j.value > bestJudged.value) {
            best = std::move(next);
            bestJudged = std::move(j);
        }
    }
    if (!bestJudged.solved) return false;
    pen = std::move(best);
    return true;
}

}  // namespace

GeneratedLevel growLevel(const DepthPlan& plan, const DrawNumber& draw, const std::set<std::string>& taken,
                         const DepthSearch& search) {
    WholeDraws random(draw);
    const auto tell = [&](int lot, int step, int repositions) {
        if (search.onProgress) search.onProgress({lot, step, repositions});
    };
    // The search starts in a pen of about half the plan's cells, with cars in proportion, and
    // grows it a line at a time, cars in proportion to the free cells each line brings, until all
    // the plan's cars are in; each pen climbs first towards its share of the plan's repositions.
    const int planCells = plan.width * plan.height;
    DepthPlan start = plan;
    while (start.width > 3 && start.height > 3 && start.width * start.height * 2 > planCells)
        (start.width > start.height ? start.width : start.height) -= 1;
    start.cars = std::max(
        1, std::min(plan.cars, (plan.cars * start.width * start.height + planCells / 2) / planCells));
    const auto share = [&](int cars) { return (plan.repositions * cars + plan.cars / 2) / plan.cars; };
    const int stageSteps = std::max(1, search.stepsPerLot / 8);
    for (int lot = 1; lot <= search.freshLots; ++lot) {
        tell(lot, 0, -1);
        Pen pen;
        DepthPlan aim = start;
        aim.repositions = share(start.cars);
        if (!freshPen(aim, random, pen)) continue;
        Judged current = judge(pen, aim);
        tell(lot, 0, current.repositions);
        int step = 0;
        int stageLeft = stageSteps;
        while (step < search.stepsPerLot) {
            const bool allIn = static_cast<int>(pen.cars.size()) == plan.cars;
            if (allIn && current.solved && current.repositions == plan.repositions) {
                Board board = tidied(pen);
                if (!taken.contains(layoutKey(board))) {
                    const Solution solution = solve(board, {plan.maxStates});
                    GeneratedLevel out;
                    dress(board, solution, draw);
                    for (Hurdle& h : board.hurdles) h.kind = random.below(3);
                    out.level.board = board;
                    out.level.par = solution.par();
                    out.level.totalParking = static_cast<int>(board.cars.size());
                    out.level.difficulty = difficultyOf(board);
                    out.freeAtStart = carsFreeToLeave(board);
                    out.statesSeen = solution.statesSeen;
                    out.lotsTried = lot;
                    return out;
                }
            }
            // On to a bigger pen once this one is as deep as its share, or has had its steps.
            if (!allIn && (stageLeft <= 0 || (current.solved && current.repositions >= aim.repositions))) {
                if (pen.width >= kMaxLotSide - 2 && pen.height >= kMaxLotSide - 2) break;
                // A new line can undo what the smaller pen found: the best of a few tries is kept.
                const Pen before = pen;
                Pen grownPen;
                Judged grownJudged;
                DepthPlan grownAim = aim;
                for (int attempt = 0; attempt < 6; ++attempt) {
                    Pen trial = before;
                    enlarge(trial, random);
                    const int freeCells = trial.width * trial.height - static_cast<int>(trial.hurdles.size());
                    DepthPlan trialAim = aim;
                    trialAim.width = trial.width;
                    trialAim.height = trial.height;
                    trialAim.cars =
                        std::min(plan.cars, std::max(static_cast<int>(trial.cars.size()) + 1,
                                                     (plan.cars * freeCells + planCells / 2) / planCells));
                    trialAim.repositions =
                        trialAim.cars == plan.cars ? plan.repositions : share(trialAim.cars);
                    // The pen is loose until its new cars are in: judged against a roomier limit.
                    DepthPlan filling = trialAim;
                    filling.maxStates *= 4;
                    bool grown = true;
                    while (grown && static_cast<int>(trial.cars.size()) < trialAim.cars)
                        grown = addBestCar(trial, filling, random);
                    if (!grown) continue;
                    Judged j = judge(trial, trialAim);
                    if (j.solved && (!grownJudged.solved || j.repositions > grownJudged.repositions)) {
                        grownPen = std::move(trial);
                        grownJudged = std::move(j);
                        grownAim = trialAim;
                    }
                    if (grownJudged.solved && grownJudged.repositions >= current.repositions) break;
                }
                if (!grownJudged.solved) break;
                pen = std::move(grownPen);
                current = std::move(grownJudged);
                aim = grownAim;
                tell(lot, step, current.repositions);
                stageLeft = stageSteps;
                continue;
            }
            Pen next = changed(pen, random);
            Judged j = judge(next, aim);
            ++step;
            --stageLeft;
            // Equal values are taken too, so the search can wander across plateaus.
            if (j.value >= current.value) {
                const bool nearer = j.repositions != current.repositions;
                pen = std::move(next);
                current = std::move(j);
                if (nearer) tell(lot, step, current.repositions);
            }
        }
    }
    throw std::runtime_error("no lot of " + std::to_string(plan.cars) + " cars needing " +
                             std::to_string(plan.repositions) + " moves beyond one per car found");
}

std::vector<DepthPlan> planDepthSet(const DepthSetPlan& set) {
    std::vector<DepthPlan> plans;
    const int n = std::max(1, set.count);
    // Rounded to the nearest whole number, in whole numbers: i of n - 1 of the way from a to b.
    const auto along = [n](int a, int b, int i) {
        if (n == 1) return b;
        const int span = 2 * (n - 1);
        return a + ((b - a) * 2 * i + (b >= a ? n - 1 : -(n - 1))) / span;
    };
    for (int i = 0; i < n; ++i) {
        DepthPlan p;
        p.cars = std::max(1, along(set.firstCars, set.finalCars, i));
        p.repositions = std::max(0, along(set.firstRepositions, set.finalRepositions, i));
        // A car takes 2.25 cells on average; about 80 % of the cells taken by cars and a few by
        // hurdles, the lot as near square as it goes, never taller than wide (phones are held in
        // landscape).
        const int cells = (p.cars * 225 + 79) / 80;
        p.height = 2;
        while ((p.height + 1) * (p.height + 1) <= cells) ++p.height;
        p.width = (cells + p.height - 1) / p.height;
        p.height = std::max(p.height, 3);
        p.width = std::max({p.width, p.height, 3});
        plans.push_back(p);
    }
    return plans;
}

}  // namespace parking
