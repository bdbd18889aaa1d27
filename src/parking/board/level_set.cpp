// Checking and writing whole level folders.
#include "parking/board/level_set.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "parking/board/level_check.h"
#include "parking/board/state_space.h"

namespace parking {

namespace {

// Checks, rates, writes and prints folders of numbered level files. The check and the rating both
// gather files by the number in their name, hand them to inParallel and let each call fill its own
// slot of a result vector. The calling thread then reads the slots in level order, so the order of
// the lines does not depend on which search ends first. The map built here sorts by number, 10
// after 9, and stays empty when the folder cannot be opened. Writing a set removes higher-numbered
// files only after the last new one is written.
std::map<int, std::filesystem::path> numberedLevelFiles(const std::filesystem::path& folder) {
    std::map<int, std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (const int n = levelFileNumber(entry.path()); n > 0) found[n] = entry.path();
    return found;
}

// Each run of missing numbers below the highest level is one fault and, for the first few, one
// line: a lone far-off number must not print a line per number below it.
int reportGaps(const std::filesystem::path& folder, const std::map<int, std::filesystem::path>& found,
               std::ostream& err) {
    constexpr int kGapLines = 5;
    const auto fileName = [&](int number) {
        return (folder / (levelResourceName(number - 1) + ".json")).string();
    };
    int gaps = 0;
    long long missing = 0, unlisted = 0;
    int expected = 1;
    for (const auto& entry : found) {
        const int number = entry.first;
        // With files 1, 2 and 5 found, expected is 3 when number is 5, so last is 4 and the line
        // names levels 3 to 4 as 2 files. The map's keys are sorted and distinct, so one forward
        // pass meets each gap once.
        if (number > expected) {
            const int last = number - 1;
            if (gaps < kGapLines) {
                if (last == expected)
                    err << fileName(expected) << ": missing";
                else
                    err << fileName(expected) << " to " << levelResourceName(last - 1) << ".json: missing ("
                        << last - expected + 1 << " files)";
                err << "; levels must be numbered from 1 without a gap\n";
            } else {
                unlisted += last - expected + 1;
            }
            ++gaps;
            missing += last - expected + 1;
        }
        expected = number + 1;
    }
    // With 7 gaps the first 5 have had their own lines and this one reports 2 more: unlisted
    // counts the files in those 2, missing the files in all 7.
    if (gaps > kGapLines)
        err << folder.string() << ": " << gaps - kGapLines << " more gaps in the numbering (" << unlisted
            << " more files missing, " << missing << " in all)\n";
    return gaps;
}

}  // namespace

namespace {

// What one worker found out about one level file.
struct Checked {
    // When this holds no level the worker stopped after reading, and the fields below keep their
    // defaults.
    LevelRead read;
    LevelCheck verdict;
    // Set only once checkLevel has found a way out; measured is filled only when this becomes
    // Solved.
    Solution::Outcome outcome = Solution::Outcome::Unsolvable;
    Difficulty measured;
    size_t statesSearched = 0;
};

// Runs `work(i)` for every i below n on up to `jobs` threads; each i runs once.
void inParallel(size_t n, int jobs, const std::function<void(size_t)>& work) {
    // The atomic increment hands each index to one thread without a lock, and a long search holds
    // up only its own thread. A worker ends when it draws a number of n or more.
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t i = next++; i < n; i = next++) work(i);
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so it is taken off the count: 8 jobs for 3 files start 2
    // threads. With n at 0, or jobs at 1 or less, none is started and the caller does what there
    // is.
    const int extra = std::max(0, std::min(jobs, static_cast<int>(n)) - 1);
    for (int t = 0; t < extra; ++t) threads.emplace_back(worker);
    worker();
    // The threads use next and work by reference, so they must end before this returns. Joining
    // also makes what they wrote visible to the caller.
    for (std::thread& t : threads) t.join();
}

// Leaves par out: the check compares difficulties only where the par already agrees, so par could
// not be what differs.
std::string difficultyText(const Difficulty& d) {
    return "repositions " + std::to_string(d.repositions) + ", first moves at par " +
           std::to_string(d.firstMovesAtPar) + ", dead ends " + std::to_string(d.deadEnds) + ", states " +
           std::to_string(d.states);
}

}  // namespace

int defaultCheckJobs() {
    // hardware_concurrency may return 0 when the count is not known; the clamp turns that into 1,
    // and 16 into 8.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

int levelFileNumber(const std::filesystem::path& file) {
    // The whole name must match, with no leading zero, so "Level 0.json" and "Level 07.json" both
    // give 0. At most six digits get through, which keeps stoi within the range of int.
    static const std::regex pattern("Level ([1-9][0-9]{0,5})\\.json");
    std::smatch m;
    const std::string name = file.filename().string();
    if (!std::regex_match(name, m, pattern)) return 0;
    return std::stoi(m[1].str());
}

std::vector<std::filesystem::path> levelFiles(const std::filesystem::path& folder) {
    const std::map<int, std::filesystem::path> found = numberedLevelFiles(folder);
    std::vector<std::filesystem::path> files;
    // The highest number sets the size, since the map's last key is the largest: files 1, 2 and 5
    // give five entries, with indices 2 and 3 left as empty paths. Callers must test for those.
    if (!found.empty()) files.resize(found.rbegin()->first);
    for (const auto& [n, path] : found) files[n - 1] = path;
    return files;
}

// A path that is not a folder, or a folder without level files, counts as one fault and ends the
// check. After that, faults add up from the numbering, the reading, checkLevel and the comparisons
// of difficulty and layout, and a fault in one level does not keep the others from being checked.
int checkLevelSet(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                  SolveLimits limits, int jobs) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << folder.string() << ": not a folder\n";
        return 1;
    }
    const std::map<int, std::filesystem::path> found = numberedLevelFiles(folder);
    if (found.empty()) {
        err << folder.string() << ": no level files (\"Level 1.json\" onwards)\n";
        return 1;
    }
    int faults = reportGaps(folder, found, err);
    // The searches run side by side; what they found is judged and printed in level order.
    const std::vector<std::pair<int, std::filesystem::path>> numbered(found.begin(), found.end());
    // Sized before the threads start: call k writes only checked[k], so no lock is needed and no
    // element moves while a worker holds a reference to it.
    std::vector<Checked> checked(numbered.size());
    inParallel(numbered.size(), jobs, [&](size_t k) {
        Checked& c = checked[k];
        c.read = readLevelFile(numbered[k].second);
        if (!c.read) return;
        c.verdict = checkLevel(*c.read.level, numbered[k].second.string(), limits);
        // The search of all reachable lots is spent only on a level that checkLevel could solve.
        if (!c.verdict.solution.solved()) return;
        const StateSpace space(c.read.level->board, limits);
        c.outcome = space.outcome();
        c.statesSearched = space.size();
        if (c.outcome == Solution::Outcome::Solved) c.measured = space.difficulty();
    });

    std::map<std::string, std::string> layouts;  // layout key -> file name
    std::vector<Difficulty> curve;
    for (size_t k = 0; k < numbered.size(); ++k) {
        const auto& [number, file] = numbered[k];
        const int i = number - 1;
        const std::string name = levelResourceName(i) + ".json";
        const Checked& c = checked[k];
        if (!c.read) {
            err << c.read.error << "\n";
            ++faults;
            continue;
        }
        const Level& level = *c.read.level;
        for (const std::string& fault : c.verdict.faults) err << fault << "\n";
        faults += static_cast<int>(c.verdict.faults.size());
        // Without a solution there is no measured difficulty to compare, so the level also stays
        // out of the layout comparison and the curve.
        if (!c.verdict.solution.solved()) continue;
        const Difficulty& d = c.measured;
        if (c.outcome != Solution::Outcome::Solved) {
            err << file.string() << ": difficulty: the search of every reachable lot gave up after "
                << c.statesSearched << " lot states\n";
            ++faults;
        } else if (!level.difficulty) {
            err << file.string() << ": difficulty: missing; the solver measures " << difficultyText(d)
                << "\n";
            ++faults;
        } else if (d.par == level.par && !(*level.difficulty == d)) {
            err << file.string() << ": difficulty: is " << difficultyText(*level.difficulty)
                << " but the solver measures " << difficultyText(d) << "\n";
            ++faults;
        }
        // emplace keeps the first entry for a key, so if levels 3, 7 and 9 share a layout, both 7
        // and 9 are reported as the same lot as 3.
        const auto [it, fresh] = layouts.emplace(layoutKey(level.board), name);
        if (!fresh) {
            err << file.string() << ": the same lot as " << it->second << "\n";
            ++faults;
        }
        curve.push_back(d);
        out << levelResourceName(i) << ": par " << c.verdict.solution.par() << ", cars "
            << level.board.cars.size() << ", hurdles " << level.board.hurdles.size() << ", lot "
            << level.board.width << " x " << level.board.height << ", " << difficultyText(d) << "\n";
    }
    printDifficultyCurve(curve, out);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Formatting into a buffer leaves the caller's stream with its own precision settings.
    char took[32];
    std::snprintf(took, sizeof took, "%.2f", seconds);
    out << found.size() << (found.size() == 1 ? " level" : " levels") << " checked in " << took << " s, "
        << faults << (faults == 1 ? " fault" : " faults") << "\n";
    return faults;
}

int rateLevelSet(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                 SolveLimits limits, int jobs) {
    const std::vector<std::filesystem::path> files = levelFiles(folder);
    // One error text per file, written only by the call that handles that file. An empty text
    // beside a path that is not empty means the file was rated.
    std::vector<std::string> faults(files.size());
    inParallel(files.size(), jobs, [&](size_t i) {
        if (files[i].empty()) return;
        LevelRead read = readLevelFile(files[i]);
        if (!read) {
            faults[i] = read.error;
            return;
        }
        const StateSpace space(read.level->board, limits);
        if (space.outcome() != Solution::Outcome::Solved) {
            faults[i] = files[i].string() + ": cannot be rated: no way out found";
            return;
        }
        Level level = *read.level;
        level.difficulty = space.difficulty();
        // Checked before the file is opened, because opening it truncates it: a level whose par is
        // wrong keeps its old contents.
        if (level.difficulty->par != level.par) {
            faults[i] = files[i].string() + ": par: is " + std::to_string(level.par) +
                        " but the fewest moves are " + std::to_string(level.difficulty->par);
            return;
        }
        std::ofstream o(files[i], std::ios::binary | std::ios::trunc);
        o << levelText(level);
        // Closing flushes what is still buffered, so the test that follows also sees a write that
        // fails only at the end, as on a full disk.
        o.close();
        if (!o) faults[i] = files[i].string() + ": cannot be written";
    });
    int count = 0;
    // Numbers missing from the folder have neither a fault nor a path, so they print nothing and
    // are not counted.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!faults[i].empty()) {
            err << faults[i] << "\n";
            ++count;
        } else if (!files[i].empty()) {
            out << files[i].filename().string() << ": rated\n";
        }
    }
    return count;
}

void printDifficultyCurve(const std::vector<Difficulty>& levels, std::ostream& out) {
    if (levels.empty()) return;
    int top = 0;
    for (const Difficulty& d : levels) top = std::max(top, d.repositions);
    out << "repositions, one column per level (level 1 at the left):\n";
    // Drawn from the top row down: a level with 3 repositions gets a mark in rows 3, 2 and 1. If
    // the highest value is 0, only the base line is drawn.
    for (int row = top; row >= 1; --row) {
        char label[16];
        std::snprintf(label, sizeof label, "%3d |", row);
        out << label;
        for (const Difficulty& d : levels) out << (d.repositions >= row ? '#' : ' ');
        out << "\n";
    }
    out << "    +" << std::string(levels.size(), '-') << "\n";
    // The same set sixteen levels at a time: means, so a rise shows at a glance.
    for (size_t from = 0; from < levels.size(); from += 16) {
        // The last group may be short: 20 levels give 1-16 and 17-20, and the second is divided by
        // 4, not 16.
        const size_t to = std::min(levels.size(), from + 16);
        double repositions = 0, firstMoves = 0, deadEnds = 0, states = 0;
        int lowest = levels[from].repositions, highest = lowest;
        for (size_t i = from; i < to; ++i) {
            repositions += levels[i].repositions;
            firstMoves += levels[i].firstMovesAtPar;
            deadEnds += levels[i].deadEnds;
            states += static_cast<double>(levels[i].states);
            lowest = std::min(lowest, levels[i].repositions);
            highest = std::max(highest, levels[i].repositions);
        }
        const double n = static_cast<double>(to - from);
        char line[200];
        std::snprintf(line, sizeof line,
                      "levels %zu-%zu: repositions %.2f (%d to %d), first moves at par %.2f, dead ends %.1f, "
                      "states %.0f\n",
                      from + 1, to, repositions / n, lowest, highest, firstMoves / n, deadEnds / n,
                      states / n);
        out << line;
    }
}

bool writeLevel(const std::filesystem::path& folder, int index, const Level& level, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error here, so ec is set only when it could not be made.
    if (ec) {
        err << folder.string() << ": cannot be made: " << ec.message() << "\n";
        return false;
    }
    const std::filesystem::path file = folder / (levelResourceName(index) + ".json");
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    o << levelText(level);
    o.close();
    if (!o) {
        err << file.string() << ": cannot be written\n";
        return false;
    }
    return true;
}

void removeLevelsFrom(const std::filesystem::path& folder, size_t count) {
    // Levels past the new end would be played after the last new one: take them away.
    std::error_code ec;
    const std::vector<std::filesystem::path> files = levelFiles(folder);
    // Index i holds level i + 1, so starting at count spares the first count levels: with 40, the
    // first file removed is "Level 41.json".
    for (size_t i = count; i < files.size(); ++i)
        if (!files[i].empty()) std::filesystem::remove(files[i], ec);
}

bool writeLevelSet(const std::filesystem::path& folder, const std::vector<Level>& levels, std::ostream& err) {
    // The first failed write ends the loop, leaving the files already written in place and
    // removing none of the higher numbers.
    for (size_t i = 0; i < levels.size(); ++i)
        if (!writeLevel(folder, static_cast<int>(i), levels[i], err)) return false;
    removeLevelsFrom(folder, levels.size());
    return true;
}

void printDifficultyTable(const std::vector<Level>& levels, std::ostream& out) {
    out << "| level | cars | hurdles | lot | par | free at start |\n|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        // The par is the one stored in the level; nothing is solved here, and only the free cars
        // are worked out from the board.
        out << "| " << i + 1 << " | " << l.board.cars.size() << " | " << l.board.hurdles.size() << " | "
            << l.board.width << " x " << l.board.height << " | " << l.par << " | " << carsFreeToLeave(l.board)
            << " |\n";
    }
}

}  // namespace parking
