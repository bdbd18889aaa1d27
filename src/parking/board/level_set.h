// A folder of level files "Level 1.json", "Level 2.json", ...: checked against the solver, or written.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "parking/board/generator.h"

namespace parking {

// Threads a check uses unless told: the machine's, at most 8 (each search holds its lots).
int defaultCheckJobs();

// Reads every level of the folder, solves it, compares with its par and searches every lot
// reachable from it for its difficulty. Prints one line per level and the difficulty curve on
// `out`, one line per fault on `err`. Faults: no level files, a gap in the numbering, a
// malformed file, what checkLevel refuses (no way out, a wrong par, touching cars of one
// colour), a difficulty missing or other than measured, two levels with the same layout.
// Levels are searched on `jobs` threads side by side. Returns the number of faults.
int checkLevelSet(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                  SolveLimits limits = {}, int jobs = defaultCheckJobs());

// Measures every level of the folder and writes its difficulty into its file, the rest of the
// level unchanged. Returns the number of files it could not rate (one line each on `err`).
int rateLevelSet(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                 SolveLimits limits = {}, int jobs = defaultCheckJobs());

// The repositions of a set as a column chart, one column per level, then means per 16 levels.
void printDifficultyCurve(const std::vector<Difficulty>& levels, std::ostream& out);

// Writes level index i (0-based) as "Level <i + 1>.json"; false (with a line on `err`) when the
// file cannot be written.
bool writeLevel(const std::filesystem::path& folder, int index, const Level& level, std::ostream& err);

// Removes level files numbered beyond the first `count`.
void removeLevelsFrom(const std::filesystem::path& folder, size_t count);

// Writes the levels as "Level 1.json" onwards and removes level files numbered beyond them.
// False (with a line on `err`) when a file cannot be written.
bool writeLevelSet(const std::filesystem::path& folder, const std::vector<Level>& levels, std::ostream& err);

// The README table of a set: level, cars, hurdles, par, cars free at the first swipe.
void printDifficultyTable(const std::vector<Level>& levels, std::ostream& out);

// N of a file named "Level N.json" (N from 1 to 999999), else 0.
int levelFileNumber(const std::filesystem::path& file);

// Level files of a folder by number: index 0 holds "Level 1.json" if present, and so on;
// numbers that are missing leave an empty path.
std::vector<std::filesystem::path> levelFiles(const std::filesystem::path& folder);

}  // namespace parking
