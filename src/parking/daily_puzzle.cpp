// The daily level: a small plan drawn from the seed, met by the level generator.
#include "parking/daily_puzzle.h"

#include <set>
#include <stdexcept>
#include <string>

#include "parking/board/generator.h"
#include "platform/core/random.h"

namespace parking {

Level dailyPuzzle(uint64_t seed) {
    kv::Random random(seed);
    const DrawNumber draw = [&random] { return random.next(); };
    // A generator run that finds no lot for its plan moves on to the next draws: the result is
    // still the seed's alone.
    for (;;) {
        LevelPlan plan;
        plan.cars = random.range(7, kDailyMaxCars);
        plan.knots = 1;
        plan.par = plan.cars + plan.knots;
        plan.parAtLeast = true;
        plan.width = 8;
        plan.height = random.range(6, 8);
        plan.hurdles = random.range(1, 4);
        plan.maxFreeAtStart = 4;
        GeneratorSettings settings;
        settings.searchSteps = 60;
        settings.freshLots = 8;
        // A lot that needs more states than this is loose rather than hard, and slow to prove.
        settings.limits.maxStates = 12'000;
        try {
            return generateLevel(plan, draw, {}, settings).level;
        } catch (const std::runtime_error&) {
        }
    }
}

}  // namespace parking
