// What a finished run leaves behind: the bests and totals the achievements count, and the board of
// the ten best runs on this device.
#pragma once

#include <string>
#include <vector>

namespace kv {
class PrefsStore;
}

namespace goals {

// What one run did.
struct RunTally {
    int score = 0;
    int distance = 0;  // metres
    int coins = 0;
    int magnets = 0, jetpacks = 0, shields = 0;
    int revives = 0;
    int jumped = 0, slid = 0;
    int character = 0;  // 0 Jan, 1 Avni
    std::string date;   // "yyyy-MM-dd", local
};

// Raises the one-run bests, adds to the totals and enters the run on the board when it is among
// the ten best. All in one frame's writes.
void recordRun(kv::PrefsStore& store, const RunTally& run);

struct BestRun {
    int score = 0;
    int distance = 0;
    int character = 0;
    std::string date;
    bool operator==(const BestRun&) const = default;
};
inline constexpr int kBestRunsKept = 10;

// The board, best first. An entry that does not read as "score;metres;character;yyyy-MM-dd" with
// counts of 0 or more and a character 0 or 1 is left out (a damaged entry costs its line, not the
// board).
std::vector<BestRun> readBestRuns(const kv::PrefsStore& store);
// Enters a run when it beats the tenth (ties keep the older run first); true when it entered.
bool enterBestRun(kv::PrefsStore& store, const BestRun& run);

std::string encodeBestRun(const BestRun& run);
// False for text that is not one entry.
bool decodeBestRun(const std::string& text, BestRun& out);

}  // namespace goals
