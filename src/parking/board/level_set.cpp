// Checking and writing whole level folders.
#include "parking/board/level_set.h"

#include "parking/board/level_check.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace parking {

namespace {

int levelNumber(const std::filesystem::path& file) {
    static const std::regex pattern("Level ([1-9][0-9]{0,5})\\.json");
    std::smatch m;
    const std::string name = file.filename().string();
    if (!std::regex_match(name, m, pattern)) return 0;
    return std::stoi(m[1].str());
}

std::map<int, std::filesystem::path> numberedLevelFiles(const std::filesystem::path& folder) {
    std::map<int, std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (const int n = levelNumber(entry.path()); n > 0) found[n] = entry.path();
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
    if (gaps > kGapLines)
        err << folder.string() << ": " << gaps - kGapLines << " more gaps in the numbering (" << unlisted
            << " more files missing, " << missing << " in all)\n";
    return gaps;
}

}  // namespace

std::vector<std::filesystem::path> levelFiles(const std::filesystem::path& folder) {
    const std::map<int, std::filesystem::path> found = numberedLevelFiles(folder);
    std::vector<std::filesystem::path> files;
    if (!found.empty()) files.resize(found.rbegin()->first);
    for (const auto& [n, path] : found) files[n - 1] = path;
    return files;
}

int checkLevelSet(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                  SolveLimits limits) {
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
    std::map<std::string, std::string> layouts;  // layout key -> file name
    for (const auto& [number, file] : found) {
        const int i = number - 1;
        const std::string name = levelResourceName(i) + ".json";
        const LevelRead read = readLevelFile(file);
        if (!read) {
            err << read.error << "\n";
            ++faults;
            continue;
        }
        const Level& level = *read.level;
        const LevelCheck verdict = checkLevel(level, file.string(), limits);
        for (const std::string& fault : verdict.faults) err << fault << "\n";
        faults += static_cast<int>(verdict.faults.size());
        const Solution& solution = verdict.solution;
        if (!solution.solved()) continue;
        const auto [it, fresh] = layouts.emplace(layoutKey(level.board), name);
        if (!fresh) {
            err << file.string() << ": the same lot as " << it->second << "\n";
            ++faults;
        }
        out << levelResourceName(i) << ": par " << solution.par() << ", cars " << level.board.cars.size()
            << ", hurdles " << level.board.hurdles.size() << ", lot " << level.board.width << " x "
            << level.board.height << ", states " << solution.statesSeen << "\n";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.2f", seconds);
    out << found.size() << (found.size() == 1 ? " level" : " levels") << " checked in " << took << " s, "
        << faults << (faults == 1 ? " fault" : " faults") << "\n";
    return faults;
}

bool writeLevelSet(const std::filesystem::path& folder, const std::vector<Level>& levels, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        err << folder.string() << ": cannot be made: " << ec.message() << "\n";
        return false;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::filesystem::path file = folder / (levelResourceName(static_cast<int>(i)) + ".json");
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o << levelText(levels[i]);
        o.close();
        if (!o) {
            err << file.string() << ": cannot be written\n";
            return false;
        }
    }
    // Levels past the new end would be played after the last new one: take them away.
    const std::vector<std::filesystem::path> files = levelFiles(folder);
    for (size_t i = levels.size(); i < files.size(); ++i)
        if (!files[i].empty()) std::filesystem::remove(files[i], ec);
    return true;
}

void printDifficultyTable(const std::vector<Level>& levels, std::ostream& out) {
    out << "| level | cars | hurdles | lot | par | free at start |\n|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        out << "| " << i + 1 << " | " << l.board.cars.size() << " | " << l.board.hurdles.size() << " | "
            << l.board.width << " x " << l.board.height << " | " << l.par << " | " << carsFreeToLeave(l.board)
            << " |\n";
    }
}

}  // namespace parking
