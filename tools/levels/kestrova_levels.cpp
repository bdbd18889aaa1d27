// kestrova-levels: checks a folder of parking levels against the solver, solves one, recolours a
// set, or makes one.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include <CLI/CLI.hpp>

#include "parking/board/board_picture.h"
#include "parking/board/colours.h"
#include "parking/board/depth_search.h"
#include "parking/board/generator.h"
#include "parking/board/level_set.h"

namespace {

// Solves the level first, then replays the moves on the same board, printing the lot before the
// first move and after each one. A file that cannot be read or a level without a solution gives 1,
// with the reason on stderr and nothing on stdout.
int solveOne(const std::string& file) {
    const parking::LevelRead read = parking::readLevelFile(file);
    if (!read) {
        std::cerr << read.error << "\n";
        return 1;
    }
    parking::Board board = read.level->board;
    const parking::Solution solution = parking::solve(board);
    if (!solution.solved()) {
        // Giving up is told apart from a finished search that found no way out: after the first,
        // the level may still have a solution.
        std::cerr << file
                  << (solution.outcome == parking::Solution::Outcome::GaveUp
                          ? ": the solver gave up\n"
                          : ": no way to drive every car out\n");
        return 1;
    }
    for (const std::string& row : parking::pictureOf(board)) std::cout << row << "\n";
    for (size_t i = 0; i < solution.moves.size(); ++i) {
        const parking::Move m = solution.moves[i];
        const parking::Axis axis = board.cars[m.car].axis;
        // Playing the move changes the board, so the moves must be taken in order and the picture
        // below shows the lot after this one. A wall is named only when the car left the lot by
        // this move.
        const parking::Slide s = parking::play(board, m);
        std::cout << "\n"
                  << i + 1 << ". car " << m.car << " towards " << parking::facingName(axis, m.direction)
                  << (s.stop == parking::Stop::LeftLot
                          ? std::string(", out through ") + std::string(parking::wallName(s.wall))
                          : std::string())
                  << "\n";
        for (const std::string& row : parking::pictureOf(board)) std::cout << row << "\n";
    }
    std::cout << "\npar " << solution.par() << ", " << solution.statesSeen << " lot states\n";
    return 0;
}

// Gives touching cars of one colour new colours in every level of a folder; cells, cars and par
// stay as they are. Rewrites only the files it changes.
int recolour(const std::string& folder) {
    const std::vector<std::filesystem::path> files = parking::levelFiles(folder);
    if (files.empty()) {
        std::cerr << folder << ": no level files (\"Level 1.json\" onwards)\n";
        return 1;
    }
    int rewritten = 0, cars = 0;
    for (const std::filesystem::path& file : files) {
        // The list can hold empty paths, which name no file to read. They still count in the
        // number of levels printed at the end.
        if (file.empty()) continue;
        parking::LevelRead read = parking::readLevelFile(file);
        if (!read) {
            std::cerr << read.error << "\n";
            // Stops at the first file that cannot be read. Files rewritten before it keep their
            // new colours.
            return 1;
        }
        // Recolours the board inside the level just read and returns how many cars changed. At 0
        // the file is not opened for writing, so its bytes stay as they were.
        const int changed = parking::colourApart(read.level->board);
        if (changed == 0) continue;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << parking::levelText(*read.level);
        // Closed before the check because buffered text may reach the disk only now, and a failure
        // to write it shows in the stream's state only after that.
        out.close();
        if (!out) {
            std::cerr << file.string() << ": cannot be written\n";
            return 1;
        }
        std::printf("%s: %d cars recoloured\n", file.filename().string().c_str(), changed);
        ++rewritten;
        cars += changed;
    }
    std::printf("%d cars recoloured in %d of %zu levels\n", cars, rewritten, files.size());
    return 0;
}

// Makes the whole set through two callbacks: onSearch reports a search still going on, progress
// takes each finished level. The settings are a copy because onSearch is put into them and refers
// to locals of this call. Returns 1 when the generator throws or a file could not be written.
int generate(parking::GeneratorSettings settings, const std::string& folder, bool table) {
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Copies of the finished levels, kept for the closing count, the message after an exception
    // and the difficulty table.
    std::vector<parking::Level> levels;
    int searching = 1;  // the level being searched for, from 1
    settings.onSearch = [&](int lotsTried) {
        std::fprintf(stderr, "level %d: %d lots tried, %.1f s\n", searching, lotsTried, elapsed());
    };
    bool written = true;
    try {
        // Each level goes to its file as soon as it is proven, so a long run keeps what it made.
        const auto progress = [&](int i, const parking::GeneratedLevel& g) {
            // Once a write has failed, the short circuit tries no further file, and the run ends
            // with 1 after the generator returns.
            written = written && parking::writeLevel(folder, i, g.level, std::cerr);
            std::fprintf(stderr,
                         "level %d of %d: %zu cars, par %d, repositions %d, %d lots tried, written, %.1f s\n",
                         i + 1, settings.count, g.level.board.cars.size(), g.level.par,
                         g.level.difficulty ? g.level.difficulty->repositions : 0, g.lotsTried, elapsed());
            levels.push_back(g.level);
            // The callback's index counts from 0 and searching from 1, so after index 0, which is
            // level 1, the search is on level 2.
            searching = i + 2;
        };
        parking::generateLevelSet(settings, progress);
    } catch (const std::exception& e) {
        std::cerr << "generate: " << e.what() << " (" << levels.size() << " levels written before it)\n";
        return 1;
    }
    if (!written) return 1;
    // Reached only when the generator finished and every write succeeded. A run that fails earlier
    // therefore does not clear away the levels that an earlier, longer set left in the folder.
    parking::removeLevelsFrom(folder, levels.size());
    std::printf("%zu levels written to %s in %.1f s\n", levels.size(), folder.c_str(), elapsed());
    if (table) parking::printDifficultyTable(levels, std::cout);
    return 0;
}

// Filled straight from the command line of the grow subcommand; the initial values here are what
// applies when an option is not given.
struct GrowOptions {
    std::string folder;
    uint64_t seed = 1;
    int first = 0;  // number of the first level written; 0: one past the folder's last
    parking::DepthSetPlan set;
    // Taken from the search's own default so that the two cannot drift apart. The one limit is
    // copied into the plan of each level.
    size_t maxStates = parking::DepthPlan{}.maxStates;
};

// Levels from the depth search, numbered on from those already in the folder (whose lots it
// will not repeat), each written as soon as it is proven.
int grow(const GrowOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Layout keys of the lots that must not come again: first those in the folder, then each new
    // level as it is written.
    std::set<std::string> taken;
    const std::vector<std::filesystem::path> existing = parking::levelFiles(options.folder);
    for (const std::filesystem::path& file : existing) {
        if (file.empty()) continue;
        const parking::LevelRead read = parking::readLevelFile(file);
        if (!read) {
            std::cerr << read.error << "\n";
            // An unreadable level ends the run before anything is written, since its lot could not
            // be kept out of the search.
            return 1;
        }
        taken.insert(parking::layoutKey(read.level->board));
    }
    // The list's size counts its empty entries too, so numbering goes on after the whole list:
    // with 12 entries, some of them empty, the first new level is 13. A number given with --first
    // is used as it is.
    const int first = options.first > 0 ? options.first : static_cast<int>(existing.size()) + 1;
    const std::vector<parking::DepthPlan> plans = parking::planDepthSet(options.set);
    for (size_t i = 0; i < plans.size(); ++i) {
        parking::DepthPlan plan = plans[i];
        plan.maxStates = options.maxStates;
        const int number = first + static_cast<int>(i);
        const double levelStarted = elapsed();
        parking::DepthSearch search;
        search.onProgress = [&](const parking::DepthProgress& p) {
            // Negative repositions mean there is no figure yet. That is not reported for the first
            // lot; on later lots it is printed as a dash.
            if (p.repositions < 0 && p.lot == 1) return;
            // The temporary string behind c_str() lives until the end of the whole call, so the
            // pointer is valid while the line is printed.
            std::fprintf(stderr, "level %d: lot %d, %d changes, repositions %s of %d, %.1f s\n", number,
                         p.lot, p.step, p.repositions < 0 ? "-" : std::to_string(p.repositions).c_str(),
                         plan.repositions, elapsed() - levelStarted);
        };
        // Each level has a seed of its own, from its number; a search that finds nothing starts
        // again from the next seed, a few times.
        const uint64_t seed =
            options.seed * 0x100000001B3ull + static_cast<uint64_t>(number) * 0x9E3779B97F4A7C15ull;
        // Tries seed, seed + 1, seed + 2 and seed + 3. The fourth runtime_error is thrown on to
        // the handler below, which ends the run; an exception of another kind goes there at once,
        // without a new seed. The loop needs no return after it, as it ends only by returning or
        // throwing.
        const auto grown = [&] {
            constexpr int kSeeds = 4;
            for (int again = 0;; ++again) {
                try {
                    return parking::growLevel(plan, parking::splitmixDraws(seed + again), taken, search);
                } catch (const std::runtime_error& e) {
                    if (again + 1 == kSeeds) throw;
                    std::fprintf(stderr, "level %d: %s; again from the next seed\n", number, e.what());
                }
            }
        };
        try {
            const parking::GeneratedLevel g = grown();
            // writeLevel counts from 0 while number counts from 1, so level 13 is passed as 12. A
            // failed write ends the run here, leaving the levels before it in place.
            if (!parking::writeLevel(options.folder, number - 1, g.level, std::cerr)) return 1;
            // Added so that later levels of this same run do not repeat the lot either.
            taken.insert(parking::layoutKey(g.level.board));
            std::fprintf(stderr,
                         "level %d (%zu of %zu): %zu cars, lot %d x %d, par %d, repositions %d, %zu states, "
                         "%d lots, %.1f s, written\n",
                         number, i + 1, plans.size(), g.level.board.cars.size(), g.level.board.width,
                         g.level.board.height, g.level.par, g.level.difficulty->repositions,
                         g.level.difficulty->states, g.lotsTried, elapsed() - levelStarted);
        } catch (const std::exception& e) {
            // The index i is also the count of levels finished before this one: a failure at i = 2
            // means two were written, and they stay in the folder.
            std::cerr << "grow: level " << number << ": " << e.what() << " (" << i
                      << " levels written before it)\n";
            return 1;
        }
    }
    std::printf("%zu levels written to %s in %.1f s\n", plans.size(), options.folder.c_str(), elapsed());
    return 0;
}

}  // namespace

// Declares the subcommands, parses, then runs the one that was named. Options are bound to the
// locals here by reference and hold their given values only after the parse. The exit code is 0
// for success, 1 when the work itself failed and 2 for a wrong command line.
int main(int argc, char** argv) {
    CLI::App app{"Parking levels: check a folder against the solver, solve one level, or generate a set"};
    // Exactly one subcommand must be given. The end of main relies on this: when none of the
    // others was named, it must be generate.
    app.require_subcommand(1);

    std::string checkFolder;
    auto* check = app.add_subcommand("check", "solve every level of a folder; fails on any fault");
    check->add_option("DIR", checkFolder, "folder holding \"Level 1.json\" onwards")->required();

    std::string rateFolder;
    auto* rate =
        app.add_subcommand("rate", "measure every level of a folder and write its difficulty into its file");
    rate->add_option("DIR", rateFolder, "folder holding \"Level 1.json\" onwards")->required();

    std::string solveFile;
    auto* solveCmd = app.add_subcommand("solve", "print a shortest solution of one level file");
    solveCmd->add_option("FILE", solveFile, "level file")->required();

    std::string recolourFolder;
    auto* recolourCmd =
        app.add_subcommand("recolour", "give touching cars of one colour different colours, in place");
    recolourCmd->add_option("DIR", recolourFolder, "folder holding \"Level 1.json\" onwards")->required();

    parking::GeneratorSettings settings;
    std::string outFolder;
    bool table = false;
    auto* gen = app.add_subcommand("generate", "write a level set made from a seed");
    gen->add_option("DIR", outFolder, "folder to write \"Level 1.json\" onwards into")->required();
    // The default shown in the help is read from the variable at this moment, so the settings must
    // already hold their defaults when the option is declared.
    gen->add_option("--seed", settings.seed, "seed of the set")->capture_default_str();
    gen->add_option("--count", settings.count, "levels in the set")
        ->capture_default_str()
        ->check(CLI::Range(1, 999));
    gen->add_option("--final-cars", settings.finalCars, "cars in the last level")
        ->capture_default_str()
        ->check(CLI::Range(3, 24));
    gen->add_option("--final-knots", settings.finalKnots, "knots (rings of four cars) in the last levels")
        ->capture_default_str()
        ->check(CLI::Range(0, 3));
    gen->add_flag("--table", table, "print the difficulty table (markdown)");
    // With --plan the folder is still required on the command line, though nothing is written to
    // it.
    bool planOnly = false;
    gen->add_flag("--plan", planOnly, "print what each level is to be, and write nothing");

    GrowOptions growing;
    auto* growCmd = app.add_subcommand(
        "grow", "write levels that need moves beyond one per car, numbered on from those in the folder");
    growCmd->add_option("DIR", growing.folder, "folder to write \"Level <n>.json\" into")->required();
    growCmd->add_option("--seed", growing.seed, "seed of the levels")->capture_default_str();
    // No default is captured for the help here: the stored 0 is a marker for "after the last", not
    // a level number. It also lies outside the range, which is checked only for a value that was
    // given.
    growCmd
        ->add_option("--first", growing.first, "number of the first level written (default: after the last)")
        ->check(CLI::Range(1, 999));
    growCmd->add_option("--count", growing.set.count, "levels to write")
        ->capture_default_str()
        ->check(CLI::Range(1, 999));
    growCmd->add_option("--first-cars", growing.set.firstCars, "cars in the first level")
        ->capture_default_str()
        ->check(CLI::Range(1, 24));
    growCmd->add_option("--final-cars", growing.set.finalCars, "cars in the last level")
        ->capture_default_str()
        ->check(CLI::Range(1, 24));
    growCmd
        ->add_option("--first-repositions", growing.set.firstRepositions,
                     "moves beyond one per car, first level")
        ->capture_default_str()
        ->check(CLI::Range(0, 40));
    growCmd
        ->add_option("--final-repositions", growing.set.finalRepositions,
                     "moves beyond one per car, last level")
        ->capture_default_str()
        ->check(CLI::Range(0, 40));
    growCmd->add_option("--max-states", growing.maxStates, "lots reachable from a level's start, at most")
        ->capture_default_str()
        ->check(CLI::Range(100, 3'000'000));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives as an exception too, with exit code 0; app.exit prints the
        // text and returns that code. Real mistakes go on to the message below.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "kestrova-levels: " << e.what() << "\n";
        return 2;
    }
    // A subcommand tests as true when it was named on the command line. Whatever result other than
    // 0 comes back is turned into exit code 1, so that it cannot be mistaken for the 2 of a wrong
    // command line.
    if (*check) return parking::checkLevelSet(checkFolder, std::cout, std::cerr) == 0 ? 0 : 1;
    if (*rate) return parking::rateLevelSet(rateFolder, std::cout, std::cerr) == 0 ? 0 : 1;
    if (*solveCmd) return solveOne(solveFile);
    if (*recolourCmd) return recolour(recolourFolder);
    if (*growCmd) return grow(growing);
    // Only generate can be left at this point. The plan is made from the same settings the
    // generator would get, printed as a markdown table, and main returns before any level is made.
    if (planOnly) {
        const std::vector<parking::LevelPlan> plans = parking::planLevelSet(settings);
        std::printf(
            "| level | lot | cars | knots | hurdles | par | free at start at most "
            "|\n|---|---|---|---|---|---|---|\n");
        for (size_t i = 0; i < plans.size(); ++i)
            std::printf("| %zu | %d x %d | %d | %d | %d | %d | %d |\n", i + 1, plans[i].width,
                        plans[i].height, plans[i].cars, plans[i].knots, plans[i].hurdles, plans[i].par,
                        plans[i].maxFreeAtStart);
        return 0;
    }
    return generate(settings, outFolder, table);
}
