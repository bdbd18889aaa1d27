// Bests, totals and the board of best runs, kept as plain keys so the store stays inspectable.
#include "goals/run_records.h"

#include <algorithm>
#include <charconv>

#include "goals/goal_keys.h"
#include "goals/stored_count.h"
#include "platform/prefs/prefs_store.h"

namespace goals {

namespace {

// Keeps the lasting bests and totals, and a board of best runs stored as one text per numbered
// key, slot 0 under number 1. recordRun takes a finished run, updates the counts and hands a
// scoring run to enterBestRun, which reads the board, inserts the run and writes back the slots
// that changed. encodeBestRun and decodeBestRun must agree on the field order, because a text that
// does not decode is left off the board.
std::string entryKey(int i) {
    return std::string(keys::kBestRunPrefix) + std::to_string(i + 1);
}

bool readNumber(std::string_view text, int& out) {
    // Ten characters are enough for the largest 32-bit int, 2147483647; from_chars refuses a
    // larger number such as 9999999999, and the end check below refuses trailing text such as
    // "12x".
    if (text.empty() || text.size() > 10) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool isDate(std::string_view d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

}  // namespace

std::string encodeBestRun(const BestRun& run) {
    return std::to_string(run.score) + ";" + std::to_string(run.distance) + ";" +
           std::to_string(run.character) + ";" + run.date;
}

bool decodeBestRun(const std::string& text, BestRun& out) {
    std::string_view rest = text;
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        // The last field takes all that remains, so a surplus semicolon ends up in the date and
        // fails isDate.
        const size_t cut = i < 3 ? rest.find(';') : rest.size();
        if (cut == std::string_view::npos) return false;
        parts[i] = rest.substr(0, cut);
        rest = i < 3 ? rest.substr(cut + 1) : std::string_view();
    }
    // Filled locally so that out stays untouched when a field is refused.
    BestRun run;
    if (!readNumber(parts[0], run.score) || !readNumber(parts[1], run.distance) ||
        !readNumber(parts[2], run.character) || run.character > 1 || !isDate(parts[3]))
        return false;
    run.date = std::string(parts[3]);
    out = run;
    return true;
}

std::vector<BestRun> readBestRuns(const kv::PrefsStore& store) {
    std::vector<BestRun> runs;
    for (int i = 0; i < kBestRunsKept; ++i) {
        BestRun run;
        // Empty or unreadable slots are skipped, so later entries move up and the result may hold
        // fewer than kBestRunsKept.
        if (decodeBestRun(store.getString(entryKey(i), ""), run)) runs.push_back(run);
    }
    // Kept sorted as written; a hand-edited board is put in order rather than trusted.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const BestRun& a, const BestRun& b) { return a.score > b.score; });
    return runs;
}

bool enterBestRun(kv::PrefsStore& store, const BestRun& run) {
    std::vector<BestRun> runs = readBestRuns(store);
    // Finds the place after equal scores, so the earlier run wins a tie: 500 entering 900, 500,
    // 300 goes to index 2.
    const auto at = std::upper_bound(runs.begin(), runs.end(), run,
                                     [](const BestRun& a, const BestRun& b) { return a.score > b.score; });
    if (at - runs.begin() >= kBestRunsKept) return false;
    runs.insert(at, run);
    if (static_cast<int>(runs.size()) > kBestRunsKept) runs.resize(kBestRunsKept);
    for (int i = 0; i < kBestRunsKept; ++i) {
        const std::string text =
            i < static_cast<int>(runs.size()) ? encodeBestRun(runs[static_cast<size_t>(i)]) : "";
        // Slots past the end are blanked, which also clears texts that did not decode.
        if (store.getString(entryKey(i), "") != text) store.setString(entryKey(i), text);
    }
    return true;
}

void recordRun(kv::PrefsStore& store, const RunTally& run) {
    raiseCount(store, keys::kBestDistance, run.distance);
    raiseCount(store, keys::kBestRunCoins, run.coins);
    addToCount(store, keys::kTotalCoins, run.coins);
    addToCount(store, keys::kMagnets, run.magnets);
    addToCount(store, keys::kJetpacks, run.jetpacks);
    addToCount(store, keys::kShields, run.shields);
    addToCount(store, keys::kRevives, run.revives);
    addToCount(store, keys::kJumped, run.jumped);
    addToCount(store, keys::kSlid, run.slid);
    if (run.score > 0) enterBestRun(store, {run.score, run.distance, run.character, run.date});
}

}  // namespace goals
